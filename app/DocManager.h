#pragma once
// The program's documents and their windows: object documents and report documents, each in
// its child frame in the workspace. It makes, opens and closes them, and answers core code's
// questions about the active window.

#include "app/RprtDoc.h"
#include "buffer/DocServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CChildFrameObj;
class CChildFrameRprt;
class CLogoMdiClient;
class CObjDoc;
class QMdiSubWindow;

class CDocManager : public QObject, public IDocumentShell {
    Q_OBJECT
public:
    explicit CDocManager(CLogoMdiClient& workspace);
    ~CDocManager() override;

    // A new object document: with the preset, of that format and size (File > New), else
    // for a device read (the buffer takes its format from the selected device).
    CObjDoc* CreateObjectDocument(bool preset, uint32_t size, int format) override;
    // Opens a file in a new window: a ".txt" file as a report, any other as an object file.
    // A file already open is not opened again: its window is activated. Null when it could not
    // be opened (the reason was shown).
    QMdiSubWindow* OpenDocumentFile(const std::string& path);
    // Closes every document; with ask, each modified one is offered for saving first and a
    // Cancel stops, answering false with every document still open.
    bool CloseAllDocuments(bool ask) override;
    int DocumentCount() const;
    // Redraws every document's views.
    void UpdateAllDocuments();

    // The document of the active child window when it shows a report; null otherwise.
    CRprtDoc* ActiveReportDocument();
    // The report windows.
    std::vector<CRprtDoc*> ReportDocuments() const;
    // Window > New Window: another window on the active window's document; null without one.
    QMdiSubWindow* NewWindow();
    // The windows showing a document.
    int WindowCount(const void* document) const;
    // While a script handed over by another start runs, the documents open when it began are
    // the user's work: the run neither sees them (as active, or among the documents) nor
    // closes them. Off again, every document is seen.
    void SetOpenDocumentsAside(bool aside);

    // IDocumentShell
    CObjDoc* ActiveObjectDocument() override;
    // The open dialog, then the chosen file in a new window.
    void OpenFile() override;
    std::vector<CObjDoc*> ObjectDocuments() override;
    void CloseDocument(CObjDoc* document) override;
    CObjDoc* OpenObjectFile() override;
    CObjDoc* OpenObjectFileAt(const std::string& path) override;
    // A new, empty report in the active window; null (after message 434) when no file slot is
    // free or its file cannot be made.
    CRprtDoc* NewReportDocument() override;

    // Called after a file was opened, with its path (the recent-file list takes it).
    std::function<void(const std::string&)> onOpened;

private:
    // A document with the windows that show it; it closes with its last window.
    template <class Document, class Frame> struct Entry {
        std::unique_ptr<Document> document;
        std::vector<Frame*> frames;
    };
    using ObjectEntry = Entry<CObjDoc, CChildFrameObj>;
    using ReportEntry = Entry<CRprtDoc, CChildFrameRprt>;

    // OpenDocumentFile; opened tells whether a new window was made for the file.
    QMdiSubWindow* OpenOrActivate(const std::string& path, bool& opened);
    // A new document and window of the file, whether or not it is open already.
    QMdiSubWindow* OpenNew(const std::string& absolute, bool& opened);
    // A window on the document open from that file, activated, with the document's own path;
    // null when none is open.
    QMdiSubWindow* ActivateOpenFile(const std::string& absolute, std::string& documentPath);
    CChildFrameObj* AddObjectWindow(std::unique_ptr<CObjDoc> document);
    CChildFrameRprt* AddReportWindow(std::unique_ptr<CRprtDoc> document);
    // A window on the entry's document, in the workspace.
    template <class Frame, class EntryType> Frame* AddWindow(EntryType& entry);
    // Forgets a window that is being destroyed; its document closes with its last window.
    template <class EntryType, class Frame>
    void Forget(std::vector<EntryType>& entries, Frame* frame);
    void Forget(CChildFrameObj* frame);
    void Forget(CChildFrameRprt* frame);
    // Deletes the windows of every document that is not set aside.
    void DeleteAllWindows();
    bool IsAside(const void* document) const;

    CLogoMdiClient& m_workspace;
    std::vector<ObjectEntry> m_objects;
    std::vector<ReportEntry> m_reports;
    std::vector<const void*> m_aside;
};
