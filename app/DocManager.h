#pragma once
// The program's documents and their windows: object documents and report documents, each in
// its child frame in the workspace. It makes, opens and closes them, and answers core code's
// questions about the active window.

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
class CRprtDoc;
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
    // Null when it could not be opened (the reason was shown).
    QMdiSubWindow* OpenDocumentFile(const std::string& path);
    CRprtDoc* CreateReportDocument();
    // The report document of the active window; null when a report is not active.
    CRprtDoc* ActiveReportDocument();
    // Closes every document; with ask, each modified one is offered for saving first and a
    // Cancel stops, answering false with every document still open.
    bool CloseAllDocuments(bool ask) override;
    int DocumentCount() const;
    // Redraws every document's views.
    void UpdateAllDocuments();

    // IDocumentShell
    CObjDoc* ActiveObjectDocument() override;
    void OpenFile() override;
    std::vector<CObjDoc*> ObjectDocuments() override;
    void CloseDocument(CObjDoc* document) override;
    bool NewReportDocument() override { return CreateReportDocument() != nullptr; }
    void CompareFiles(CObjDoc& first, CObjDoc& second, bool fromDevice) override;
    bool AppendToActiveReport(const std::string& text) override;

    // Called after a file was opened, with its path (the recent-file list takes it).
    std::function<void(const std::string&)> onOpened;

private:
    CChildFrameObj* AddObjectWindow(std::unique_ptr<CObjDoc> document);
    void Forget(QObject* frame);
    void DeleteAllWindows();

    CLogoMdiClient& m_workspace;
    struct ObjectEntry {
        std::unique_ptr<CObjDoc> document;
        CChildFrameObj* frame;
    };
    struct ReportEntry {
        std::unique_ptr<CRprtDoc> document;
        CChildFrameRprt* frame;
    };
    std::vector<ObjectEntry> m_objects;
    std::vector<ReportEntry> m_reports;
};
