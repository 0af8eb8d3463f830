#pragma once
// What the object document needs of the application and the controllers, without knowing
// them: the new-buffer preset that File > New leaves for the next document, the controller of
// each programmer family that takes a new document as its current one, and the shell's
// Current File settings sheet.

#include "buffer/CurrentFileSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CObjDoc;

// The preset of the new-file dialog: set when File > New went through it.
struct NewBufferPreset {
    bool set = false;
    uint32_t size = 0; // bytes, or fuses for JEDEC
    int format = 4;
};
NewBufferPreset& NewPreset();

// A programmer family's controller, as the document sees it. Every one that exists is known
// from its construction to its end, so that a document that closes is forgotten by each that
// holds it, whether or not it is registered for a family.
class IDocumentController {
public:
    IDocumentController();
    IDocumentController(const IDocumentController&) = delete;
    IDocumentController& operator=(const IDocumentController&) = delete;
    virtual ~IDocumentController();
    // The document later operations of the controller work on; null forgets it.
    virtual void SetCurrentDocument(CObjDoc* document) = 0;
    virtual CObjDoc* GetCurrentDocument() const = 0;
};
// Registers the controller that takes a family's new documents; null removes it. A number
// that is no programmer family's row is ignored.
void SetFamilyController(int family, IDocumentController* controller);
IDocumentController* GetFamilyController(int family);
// Every controller that holds the document as its current one lets it go.
void ForgetDocumentInControllers(const CObjDoc* document);

// A text report that producers (file comparison, device list, controllers) fill: open it,
// append texts with the number of lines each holds, close it and the views show the text.
class IReportDocument {
public:
    virtual ~IReportDocument() = default;
    // False when the report's file cannot be opened.
    virtual bool OpenForAppend() = 0;
    // False when nothing was written (the report is full, or the write failed after its
    // message): the producer stops there, and the report is not whole.
    virtual bool Append(const std::string& text, uint32_t lines) = 0;
    virtual void CloseAppend() = 0;
    // The lines the report takes before it is full: a producer with more to say ends with a
    // line of its own that says where it stopped, rather than be cut short.
    virtual uint64_t LinesLeft() const = 0;
};

// What the operations need of the shell's windows.
class IDocumentShell {
public:
    virtual ~IDocumentShell() = default;
    // The document of the active child window when it is an object window; null when there is
    // none or it shows a report.
    virtual CObjDoc* ActiveObjectDocument() = 0;
    // File > Open, as the user runs it.
    virtual void OpenFile() = 0;
    // The object documents of the application, in their order.
    virtual std::vector<CObjDoc*> ObjectDocuments() = 0;
    // Stores the new-buffer preset (set: File > New's size and format; otherwise the buffer
    // takes the current device's format) and opens a new untitled object document, which
    // becomes the active window; null when none could be made.
    virtual CObjDoc* CreateObjectDocument(bool preset, uint32_t size, int format) = 0;
    // Closes one object document with its window.
    virtual void CloseDocument(CObjDoc* document) = 0;
    // Closes every document; with ask each changed one is first offered for saving, and a
    // refusal stops there: false.
    virtual bool CloseAllDocuments(bool ask) = 0;
    // File > Open for a command that needs an object file: a report file chosen instead is
    // refused (message 461) and closed. The object document opened, or null.
    virtual CObjDoc* OpenObjectFile() {
        OpenFile();
        return ActiveObjectDocument();
    }
    // Opens the file at the path in a new window for a command that needs an object file: a
    // report file is refused (message 461) and closed. The object document, or null when the
    // file could not be opened (the reason shown).
    virtual CObjDoc* OpenObjectFileAt(const std::string& path) {
        (void)path;
        return nullptr;
    }
    // A new, empty report in a window of its own; null when none could be made (after its
    // message).
    virtual IReportDocument* NewReportDocument() = 0;
};
// Installs the shell's windows; null removes them.
void SetDocumentShell(IDocumentShell* shell);
IDocumentShell* GetDocumentShell();
// The document is one of the shell's open object documents (false without a shell): a command
// that made or took it may find it closed another way meanwhile.
bool IsObjectDocumentOpen(const CObjDoc* document);
// A new device was selected: every object document works its address range out again for
// it and is redrawn.
void ReparseObjectDocuments();

// Runs the Current File settings sheet on the values given; true when it ended with OK, the
// values then holding the user's choices. Without a sheet installed the command does nothing.
using CurrentFileSheet = std::function<bool(CurrentFileSettings& values)>;
void SetCurrentFileSheet(CurrentFileSheet sheet);
const CurrentFileSheet& GetCurrentFileSheet();
