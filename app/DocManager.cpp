#include "app/DocManager.h"

#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/LogoMdiClient.h"
#include "app/RprtDoc.h"
#include "buffer/FileDialogs.h"
#include "buffer/ObjDoc.h"
#include "platform/UiServices.h"
#include "view/ObjView.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr uint32_t IDS_REPORT_AS_OBJECT = 461;

bool IsReportFile(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().compare("txt", Qt::CaseInsensitive) ==
           0;
}

} // namespace

CDocManager::CDocManager(CLogoMdiClient& workspace) : m_workspace(workspace) {
    SetDocumentShell(this);
}

CDocManager::~CDocManager() {
    SetDocumentShell(nullptr);
    DeleteAllWindows();
}

void CDocManager::DeleteAllWindows() {
    // At once, not later: a view must never outlive its document.
    std::vector<QMdiSubWindow*> frames;
    for (const ObjectEntry& entry : m_objects)
        frames.push_back(entry.frame);
    for (const ReportEntry& entry : m_reports)
        frames.push_back(entry.frame);
    for (QMdiSubWindow* frame : frames)
        delete frame;
}

CChildFrameObj* CDocManager::AddObjectWindow(std::unique_ptr<CObjDoc> document) {
    CObjDoc* doc = document.get();
    auto* frame = new CChildFrameObj(*doc);
    frame->canClose = [doc] { return doc->SaveModified(); };
    connect(frame, &QObject::destroyed, this, &CDocManager::Forget);
    m_objects.push_back({std::move(document), frame});
    m_workspace.addSubWindow(frame);
    frame->show();
    return frame;
}

CObjDoc* CDocManager::CreateObjectDocument(bool preset, uint32_t size, int format) {
    NewPreset() = {preset, size, format};
    auto document = std::make_unique<CObjDoc>();
    CObjDoc* doc = document.get();
    document->OnNewDocument();
    AddObjectWindow(std::move(document));
    return doc;
}

CChildFrameRprt* CDocManager::AddReportWindow(std::unique_ptr<CRprtDoc> document) {
    CRprtDoc* doc = document.get();
    auto* frame = new CChildFrameRprt(*doc);
    frame->canClose = [doc] { return doc->SaveModified(); };
    connect(frame, &QObject::destroyed, this, &CDocManager::Forget);
    m_reports.push_back({std::move(document), frame});
    m_workspace.addSubWindow(frame);
    frame->show();
    return frame;
}

QMdiSubWindow* CDocManager::OpenDocumentFile(const std::string& path) {
    const std::string absolute =
        QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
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
    if (onOpened)
        onOpened(absolute);
    return frame;
}

CRprtDoc* CDocManager::NewReportDocument() {
    auto document = std::make_unique<CRprtDoc>();
    if (!document->OnNewDocument())
        return nullptr;
    CRprtDoc* doc = document.get();
    AddReportWindow(std::move(document));
    return doc;
}

void CDocManager::Forget(QObject* frame) {
    auto object = std::find_if(m_objects.begin(), m_objects.end(),
                               [frame](const ObjectEntry& e) { return e.frame == frame; });
    if (object != m_objects.end()) {
        object->document->OnCloseDocument();
        m_objects.erase(object);
        return;
    }
    auto report = std::find_if(m_reports.begin(), m_reports.end(),
                               [frame](const ReportEntry& e) { return e.frame == frame; });
    if (report != m_reports.end()) {
        report->document->OnCloseDocument();
        m_reports.erase(report);
    }
}

bool CDocManager::CloseAllDocuments(bool ask) {
    if (ask) {
        for (const ObjectEntry& entry : m_objects)
            if (!entry.document->SaveModified())
                return false;
        for (const ReportEntry& entry : m_reports)
            if (!entry.document->SaveModified())
                return false;
    }
    DeleteAllWindows();
    return true;
}

int CDocManager::DocumentCount() const {
    return static_cast<int>(m_objects.size() + m_reports.size());
}

std::vector<CObjDoc*> CDocManager::ObjectDocuments() const {
    std::vector<CObjDoc*> documents;
    for (const ObjectEntry& entry : m_objects)
        documents.push_back(entry.document.get());
    return documents;
}

void CDocManager::UpdateAllDocuments() {
    for (const ObjectEntry& entry : m_objects)
        entry.document->UpdateAllViews();
    for (const ReportEntry& entry : m_reports)
        entry.document->UpdateAllViews();
}

CObjDoc* CDocManager::ActiveObjectDocument() {
    // A report window is not an object window.
    auto* frame = qobject_cast<CChildFrameObj*>(m_workspace.currentSubWindow());
    return frame ? &frame->GetDocument() : nullptr;
}

CRprtDoc* CDocManager::ActiveReportDocument() {
    auto* frame = qobject_cast<CChildFrameRprt*>(m_workspace.currentSubWindow());
    return frame ? &frame->GetDocument() : nullptr;
}

std::vector<CRprtDoc*> CDocManager::ReportDocuments() const {
    std::vector<CRprtDoc*> documents;
    for (const ReportEntry& entry : m_reports)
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
    QMdiSubWindow* frame = OpenDocumentFile(name);
    if (auto* report = qobject_cast<CChildFrameRprt*>(frame)) {
        MessageBoxId(IDS_REPORT_AS_OBJECT, MsgButtons::Ok, MsgIcon::Exclamation);
        delete report;
        return nullptr;
    }
    auto* object = qobject_cast<CChildFrameObj*>(frame);
    return object ? &object->GetDocument() : nullptr;
}
