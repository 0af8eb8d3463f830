/*
 * Owns the open documents and keeps track of the windows that show them. An entry joins one
 * document to its frames: AddWindow puts a frame in, and the frame's destroyed signal leads to
 * Forget, which takes it out and drops the document with the last one. Closing therefore means
 * deleting frames, never erasing entries directly. Opening by path first looks for a document
 * already on that file, while OpenNew skips that search. Documents set aside stay open but are
 * left out of the active document, the document lists and the closing of all.
 */
#include "app/DocManager.h"

#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/LogoMdiClient.h"
#include "app/RprtDoc.h"
#include "buffer/FileDialogs.h"
#include "buffer/ObjDoc.h"
#include "platform/UiServices.h"
#include "view/ObjView.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr uint32_t IDS_REPORT_AS_OBJECT = 461;

bool IsReportFile(const std::string& path) {
    // Only the part after the last dot counts, in any case: log.TXT is a report, log.txt.bin an
    // object file.
    return QFileInfo(QString::fromStdString(path)).suffix().compare("txt", Qt::CaseInsensitive) ==
           0;
}

// Both paths name one file: the same file on disk (through a link, another spelling of the
// folder, or a hard link), or the same path when the file is gone.
bool IsSameFile(const std::string& a, const std::string& b) {
    // A document without a path matches nothing, or two unsaved ones would pass for the same file.
    if (a.empty() || b.empty())
        return false;
    struct stat first {};
    struct stat second {};
    // stat follows links, so device and inode numbers agree for every name of one file. If either
    // call fails, the paths are compared as text after cleaning: /a/../b/x.hex equals /b/x.hex.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(QString::fromStdString(a)) == QDir::cleanPath(QString::fromStdString(b));
}

// The window to bring up for a document: the active one when it shows it, else its first.
template <class Frame>
QMdiSubWindow* WindowToActivate(const std::vector<Frame*>& frames, QMdiSubWindow* active) {
    if (std::find(frames.begin(), frames.end(), active) != frames.end())
        return active;
    return frames.empty() ? nullptr : frames.front();
}

} // namespace

CDocManager::CDocManager(CLogoMdiClient& workspace) : m_workspace(workspace) {
    // From here on core code reaches the documents through this object, until the destructor takes
    // the registration back.
    SetDocumentShell(this);
}

CDocManager::~CDocManager() {
    SetDocumentShell(nullptr);
    // With the list emptied, DeleteAllWindows also takes the documents that were set aside. It has
    // to run here, while the entries still exist, because each deleted frame calls back into
    // Forget.
    m_aside.clear();
    DeleteAllWindows();
}

void CDocManager::DeleteAllWindows() {
    // At once, not later: a view must never outlive its document.
    std::vector<QMdiSubWindow*> frames;
    // The frames are gathered first and deleted afterwards: each delete runs Forget, which erases
    // from these same vectors and would break a loop over them.
    for (const ObjectEntry& entry : m_objects)
        if (!IsAside(entry.document.get()))
            frames.insert(frames.end(), entry.frames.begin(), entry.frames.end());
    for (const ReportEntry& entry : m_reports)
        if (!IsAside(entry.document.get()))
            frames.insert(frames.end(), entry.frames.begin(), entry.frames.end());
    for (QMdiSubWindow* frame : frames)
        delete frame;
}

void CDocManager::SetOpenDocumentsAside(bool aside) {
    // Each call starts afresh. With aside on, the list is a snapshot of what is open now, so
    // documents opened later are not in it and remain visible to the run.
    m_aside.clear();
    if (!aside)
        return;
    for (const ObjectEntry& entry : m_objects)
        m_aside.push_back(entry.document.get());
    for (const ReportEntry& entry : m_reports)
        m_aside.push_back(entry.document.get());
}

bool CDocManager::IsAside(const void* document) const {
    return std::find(m_aside.begin(), m_aside.end(), document) != m_aside.end();
}

template <class Frame, class EntryType> Frame* CDocManager::AddWindow(EntryType& entry) {
    auto* doc = entry.document.get();
    auto* frame = new Frame(*doc);
    // Only the last window of a document asks about saving it.
    frame->canClose = [this, doc] { return WindowCount(doc) > 1 || doc->SaveModified(); };
    // The frame is gone by then: it is only looked for, never used.
    connect(frame, &QObject::destroyed, this, [this, frame] { Forget(frame); });
    // The frame joins its entry before it is shown, so a look-up made while it is being activated
    // already finds it.
    entry.frames.push_back(frame);
    // A lone window gets number 0. A second one turns the pair into 1 and 2, so the earlier
    // windows have to be numbered again too.
    for (size_t i = 0; i < entry.frames.size(); ++i)
        entry.frames[i]->SetWindowNumber(entry.frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
    m_workspace.addSubWindow(frame);
    frame->show();
    return frame;
}

CChildFrameObj* CDocManager::AddObjectWindow(std::unique_ptr<CObjDoc> document) {
    m_objects.push_back({std::move(document), {}});
    return AddWindow<CChildFrameObj>(m_objects.back());
}

CObjDoc* CDocManager::CreateObjectDocument(bool preset, uint32_t size, int format) {
    // The preset is not an argument of OnNewDocument, so it is put in place before that call.
    NewPreset() = {preset, size, format};
    auto document = std::make_unique<CObjDoc>();
    // The plain pointer is taken before the move, after which the entry owns the document and the
    // local one is empty.
    CObjDoc* doc = document.get();
    document->OnNewDocument();
    AddObjectWindow(std::move(document));
    return doc;
}

CChildFrameRprt* CDocManager::AddReportWindow(std::unique_ptr<CRprtDoc> document) {
    m_reports.push_back({std::move(document), {}});
    return AddWindow<CChildFrameRprt>(m_reports.back());
}

// The new frame joins the entry of the active one, so both show the same document. With no active
// window the search finds no entry and the answer is null.
QMdiSubWindow* CDocManager::NewWindow() {
    QMdiSubWindow* active = m_workspace.currentSubWindow();
    for (ObjectEntry& entry : m_objects)
        if (std::count(entry.frames.begin(), entry.frames.end(), active))
            return AddWindow<CChildFrameObj>(entry);
    for (ReportEntry& entry : m_reports)
        if (std::count(entry.frames.begin(), entry.frames.end(), active))
            return AddWindow<CChildFrameRprt>(entry);
    return nullptr;
}

// A document that is not in the lists counts 0 windows.
int CDocManager::WindowCount(const void* document) const {
    for (const ObjectEntry& entry : m_objects)
        if (entry.document.get() == document)
            return static_cast<int>(entry.frames.size());
    for (const ReportEntry& entry : m_reports)
        if (entry.document.get() == document)
            return static_cast<int>(entry.frames.size());
    return 0;
}

QMdiSubWindow* CDocManager::ActivateOpenFile(const std::string& absolute,
                                             std::string& documentPath) {
    QMdiSubWindow* active = m_workspace.currentSubWindow();
    QMdiSubWindow* window = nullptr;
    auto find = [&](const auto& entries) {
        // The first match wins, object documents before reports. The path handed back is the
        // document's own, which may be spelled differently from the one asked for, for instance
        // through a link.
        for (const auto& entry : entries)
            if (!window && IsSameFile(entry.document->GetPathName(), absolute)) {
                window = WindowToActivate(entry.frames, active);
                documentPath = entry.document->GetPathName();
            }
    };
    find(m_objects);
    find(m_reports);
    if (!window)
        return nullptr;
    // A minimised window is restored first, so that activating it really brings the document into
    // view.
    if (window->isMinimized())
        window->showNormal();
    m_workspace.setActiveSubWindow(window);
    return window;
}

QMdiSubWindow* CDocManager::OpenDocumentFile(const std::string& path) {
    bool opened = false;
    return OpenOrActivate(path, opened);
}

QMdiSubWindow* CDocManager::OpenOrActivate(const std::string& path, bool& opened) {
    opened = false;
    const std::string absolute =
        QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // Two documents of one file would each save over the other's changes.
    std::string documentPath;
    if (QMdiSubWindow* open = ActivateOpenFile(absolute, documentPath)) {
        // A window that holds only part of its file reads it again: it may have been mended.
        if (auto* object = qobject_cast<CChildFrameObj*>(open))
            if (object->GetDocument().OpenedAgain())
                object->UpdateTitle();
        if (onOpened)
            onOpened(documentPath);
        return open;
    }
    return OpenNew(absolute, opened);
}

// The document is read before any window is made. If reading fails, the unique_ptr frees it and no
// empty window appears. The flag turns true and onOpened is called only once the window stands.
QMdiSubWindow* CDocManager::OpenNew(const std::string& absolute, bool& opened) {
    opened = false;
    QMdiSubWindow* frame = nullptr;
    if (IsReportFile(absolute)) {
        auto document = std::make_unique<CRprtDoc>();
        if (!document->OpenFile(absolute))
            return nullptr;
        frame = AddReportWindow(std::move(document));
    } else {
        auto document = std::make_unique<CObjDoc>();
        if (!document->OpenFile(absolute.c_str()))
            return nullptr;
        frame = AddObjectWindow(std::move(document));
    }
    opened = true;
    if (onOpened)
        onOpened(absolute);
    return frame;
}

CRprtDoc* CDocManager::NewReportDocument() {
    auto document = std::make_unique<CRprtDoc>();
    // On failure the document is freed on return, and no entry or window has been made for it.
    if (!document->OnNewDocument())
        return nullptr;
    CRprtDoc* doc = document.get();
    AddReportWindow(std::move(document));
    return doc;
}

template <class EntryType, class Frame>
void CDocManager::Forget(std::vector<EntryType>& entries, Frame* frame) {
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        auto& frames = entry->frames;
        auto it = std::find(frames.begin(), frames.end(), frame);
        if (it == frames.end())
            continue;
        frames.erase(it);
        // The order matters for the last window. The address leaves the aside list first, since a
        // later document could be given the same address and be hidden by mistake. OnCloseDocument
        // then runs on a document that is still alive, and erasing the entry destroys it.
        if (frames.empty()) {
            std::erase(m_aside, static_cast<const void*>(entry->document.get()));
            entry->document->OnCloseDocument();
            entries.erase(entry);
        } else {
            // Closing the first of three windows turns 2 and 3 into 1 and 2; a single one left
            // goes back to 0.
            for (size_t i = 0; i < frames.size(); ++i)
                frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
        }
        // Erasing an entry makes the loop's iterator invalid, so the search must end here.
        return;
    }
}

void CDocManager::Forget(CChildFrameObj* frame) { Forget(m_objects, frame); }

void CDocManager::Forget(CChildFrameRprt* frame) { Forget(m_reports, frame); }

bool CDocManager::CloseAllDocuments(bool ask) {
    // All questions come before the first window is deleted, which is why a Cancel at the last
    // document still leaves everything open. True does not mean that nothing is open: documents
    // set aside remain.
    if (ask) {
        for (const ObjectEntry& entry : m_objects)
            if (!IsAside(entry.document.get()) && !entry.document->SaveModified())
                return false;
        for (const ReportEntry& entry : m_reports)
            if (!IsAside(entry.document.get()) && !entry.document->SaveModified())
                return false;
    }
    DeleteAllWindows();
    return true;
}

// Documents set aside are counted here, unlike in ObjectDocuments and ReportDocuments.
int CDocManager::DocumentCount() const {
    return static_cast<int>(m_objects.size() + m_reports.size());
}

std::vector<CObjDoc*> CDocManager::ObjectDocuments() {
    std::vector<CObjDoc*> documents;
    for (const ObjectEntry& entry : m_objects)
        if (!IsAside(entry.document.get()))
            documents.push_back(entry.document.get());
    return documents;
}

void CDocManager::UpdateAllDocuments() {
    // Documents set aside are redrawn too, as their windows are still on screen.
    for (const ObjectEntry& entry : m_objects)
        entry.document->UpdateAllViews();
    for (const ReportEntry& entry : m_reports)
        entry.document->UpdateAllViews();
}

CObjDoc* CDocManager::ActiveObjectDocument() {
    // A report window is not an object window.
    auto* frame = qobject_cast<CChildFrameObj*>(m_workspace.currentSubWindow());
    // The cast gives null for a report window as well as for no window, and a document set aside
    // is answered as null too.
    return frame && !IsAside(&frame->GetDocument()) ? &frame->GetDocument() : nullptr;
}

CRprtDoc* CDocManager::ActiveReportDocument() {
    auto* frame = qobject_cast<CChildFrameRprt*>(m_workspace.currentSubWindow());
    return frame && !IsAside(&frame->GetDocument()) ? &frame->GetDocument() : nullptr;
}

std::vector<CRprtDoc*> CDocManager::ReportDocuments() const {
    std::vector<CRprtDoc*> documents;
    for (const ReportEntry& entry : m_reports)
        if (!IsAside(entry.document.get()))
            documents.push_back(entry.document.get());
    return documents;
}

void CDocManager::OpenFile() {
    std::string name;
    if (FileDialogs::PromptOpenFileName(name))
        OpenDocumentFile(name);
}

CObjDoc* CDocManager::OpenObjectFile() {
    std::string name;
    if (!FileDialogs::PromptOpenFileName(name))
        return nullptr;
    return OpenObjectFileAt(name);
}

CObjDoc* CDocManager::OpenObjectFileAt(const std::string& name) {
    // A script programs the file as it is on disk: never a window's unsaved edits, nor a copy
    // loaded before the file was built again.
    bool opened = false;
    QMdiSubWindow* frame =
        OpenNew(QFileInfo(QString::fromStdString(name)).absoluteFilePath().toStdString(), opened);
    // OpenNew chooses the kind by the file's suffix, so a name ending in .txt arrives here as a
    // report. The caller needs an object document and gets null after the message.
    if (auto* report = qobject_cast<CChildFrameRprt*>(frame)) {
        MessageBoxId(IDS_REPORT_AS_OBJECT, MsgButtons::Ok, MsgIcon::Exclamation);
        // A report the user had open stays.
        if (opened)
            delete report;
        return nullptr;
    }
    // A file that could not be opened gives a null frame, which passes both casts and comes out as
    // null.
    auto* object = qobject_cast<CChildFrameObj*>(frame);
    return object ? &object->GetDocument() : nullptr;
}

void CDocManager::CloseDocument(CObjDoc* document) {
    for (const ObjectEntry& entry : m_objects)
        if (entry.document.get() == document) {
            // The document goes with its last window.
            const std::vector<CChildFrameObj*> frames = entry.frames;
            // The loop runs over a copy because each delete shrinks the entry's own list, and the
            // last one erases the entry. After that the reference is dead, so the function returns
            // at once. Nothing is asked about unsaved changes on this path.
            for (CChildFrameObj* frame : frames)
                delete frame;
            return;
        }
}
