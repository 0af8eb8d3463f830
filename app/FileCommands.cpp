#include "app/FileCommands.h"

#include "app/AppMessages.h"
#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/DocManager.h"
#include "app/ExternalPrograms.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/NewFileDlg.h"
#include "app/NewFileWindow.h"
#include "app/RprtDoc.h"
#include "app/RprtView.h"
#include "buffer/FileCompare.h"
#include "buffer/ObjDoc.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/CurrentDevice.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"
#include "ui/CommandTable.h"
#include "ui/FilePrinting.h"
#include "ui/RecentFiles.h"
#include "view/CompareObjDlg.h"
#include "view/MergeDlg.h"
#include "view/ObjView.h"
#include "view/ui/CompareObjWindow.h"
#include "view/ui/MergeWindow.h"

#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The printer the print commands share, with the page set up by Print Setup: made when first
// used, and gone with the main window's commands (never after the application).
class CSharedPrinter {
public:
    QPrinter& Get() {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }

private:
    std::unique_ptr<QPrinter> m_printer;
};

CChildFrameObj* ActiveObjectFrame(CMainFrame& frame) {
    return qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
}

CRprtView* ActiveReportView(CMainFrame& frame) {
    auto* report = qobject_cast<CChildFrameRprt*>(frame.Workspace().currentSubWindow());
    return report ? report->GetView() : nullptr;
}

// The windows a command takes bytes from first read their files again where another program
// saved over them: what leaves a window is the file as it is now.
void FollowFiles(std::initializer_list<CObjDoc*> documents) {
    for (CObjDoc* document : documents)
        if (document)
            document->FollowFileOnDisk(CObjDoc::Follow::Ask);
}

// Compare and Merge need two data files open.
bool TwoDataFilesOpen(CDocManager& documents) {
    const std::vector<CObjDoc*> open = documents.ObjectDocuments();
    return std::count_if(open.begin(), open.end(),
                         [](CObjDoc* doc) { return CCompareObjDlg::IsListed(*doc); }) > 1;
}

void NewFile(CMainFrame& frame) {
    CNewFileDlg dialog;
    const int family = Shell().family;
    auto* device = dynamic_cast<CDeviceTypeDlg*>(GetFamilyDevice(family));
    if (device && device->HasDeviceType())
        dialog.PresetFromDevice(family, device->GetFileKind(), device->GetAreaEnd(0),
                                device->GetWidthCode());
    CNewFileWindow window(dialog, &frame);
    if (window.exec() == QDialog::Accepted)
        frame.Documents().CreateObjectDocument(true, dialog.GetSize(), dialog.GetFormat());
}

void CompareFiles(CMainFrame& frame) {
    CCompareObjDlg dialog;
    dialog.List(frame.Documents().ObjectDocuments());
    CCompareObjWindow window(dialog, &frame);
    if (window.exec() != QDialog::Accepted)
        return;
    FollowFiles({dialog.GetFirst(), dialog.GetSecond()});
    FileCompare::CompareFiles(
        *dialog.GetFirst(), *dialog.GetSecond(),
        [&frame]() -> IReportDocument* { return frame.Documents().NewReportDocument(); }, false);
}

void MergeFiles(CMainFrame& frame) {
    CMergeDlg dialog;
    dialog.List(frame.Documents().ObjectDocuments());
    CMergeWindow window(dialog, &frame);
    if (window.exec() != QDialog::Accepted)
        return;
    FollowFiles({dialog.GetFirst(), dialog.GetSecond()});
    CObjDoc& first = *dialog.GetFirst();
    uint32_t size = 0;
    if (!FileCompare::GetMergeSize(first, *dialog.GetSecond(), size))
        return;
    CObjDoc* merged =
        frame.Documents().CreateObjectDocument(true, size, first.GetObjFile().GetReaderFormat());
    // A merge stopped half way is no file anyone asked for: its window goes, unsaved.
    if (!FileCompare::MergeFiles(first, *dialog.GetSecond(), *merged)) {
        frame.Documents().CloseDocument(merged);
        return;
    }
    merged->UpdateAllViews();
}

void BlockToNewFile(CMainFrame& frame) {
    CChildFrameObj* source = ActiveObjectFrame(frame);
    if (source)
        FollowFiles({&source->GetDocument()});
    if (!source || !source->GetView()->HasBlock())
        return;
    uint32_t start = 0;
    uint32_t end = 0;
    source->GetView()->GetBlockRange(start, end);
    CObjDoc& document = source->GetDocument();
    CObjFile& from = document.GetObjFile();
    const uint64_t size = uint64_t{end} - start + 1;
    CObjDoc* copy = frame.Documents().CreateObjectDocument(
        true, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)), from.GetReaderFormat());
    // A block that could not be read whole is no copy of it: its window goes, unsaved.
    if (!FileCompare::CopyBlock(document, start, end, copy->GetObjFile())) {
        frame.Documents().CloseDocument(copy);
        return;
    }
    copy->UpdateAllViews();
}

// Window > Arrange Icons: the minimised windows in a row along the bottom of the workspace.
void ArrangeIcons(CLogoMdiClient& workspace) {
    int x = 0;
    int y = workspace.viewport()->height();
    for (QMdiSubWindow* window : workspace.subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > workspace.viewport()->width()) {
            x = 0;
            y -= size.height();
        }
        window->move(x, y - size.height());
        x += size.width();
    }
}

void SaveActive(CMainFrame& frame, bool saveAs) {
    std::string saved;
    if (CObjDoc* object = frame.Documents().ActiveObjectDocument()) {
        if (saveAs ? object->OnFileSaveAs() : object->OnFileSave())
            saved = object->GetPathName();
    } else if (CRprtDoc* report = frame.Documents().ActiveReportDocument()) {
        if (saveAs ? report->OnFileSaveAs() : report->OnFileSave())
            saved = report->GetPathName();
    }
    // A file saved under a name is one the user will want to open again.
    if (!saved.empty())
        frame.RecentFiles().Add(saved);
}

void PrintReport(CMainFrame& frame, QPrinter& printer) {
    CRprtView* view = ActiveReportView(frame);
    if (!view->GetDocument().RefuseIfNotWhole("printed"))
        return;
    QPrintDialog dialog(&printer, &frame);
    dialog.setMinMax(1, view->PageCount(printer));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() == QDialog::Accepted)
        PrintKeepingTheOldFile(printer, [view](QPrinter& target) {
            return view->Print(target) ? PrintEnd::Printed : PrintEnd::Failed;
        });
}

void PreviewReport(CMainFrame& frame, QPrinter& printer) {
    CRprtView* view = ActiveReportView(frame);
    // The preview prints from its own window.
    if (!view->GetDocument().RefuseIfNotWhole("printed"))
        return;
    PreviewKeepingTheOldFile(
        printer, &frame, [view](QPrinter& target) { return view->Print(target); },
        [view](QPrinter& target) { return static_cast<uint64_t>(view->PageCount(target)); },
        [&frame](QPrinter& target) { PrintReport(frame, target); });
}

// File > Send: the report, as a text file named after it, goes to the mail program: all of it,
// or nothing and a message that says why.
void SendReport(CMainFrame& frame) {
    CRprtDoc* report = frame.Documents().ActiveReportDocument();
    if (!report->RefuseIfNotWhole("sent"))
        return;
    std::string name = report->GetTitle();
    if (name.find('.') == std::string::npos)
        name += ".txt";
    // The mail program reads the attachment in its own time, perhaps after this program has
    // ended: it lives in a folder of its own that this program's end leaves.
    const std::string folder = NewSentFolder();
    if (folder.empty()) {
        ErrorBoxText(IDS_APP_REPORT_WRITE_FAILED,
                     GetStateFolder() + "sent (" + FileErrorText(errno) + ")");
        return;
    }
    const std::string attachment = folder + name;
    if (!report->WriteCopy(attachment)) {
        ErrorBoxText(IDS_APP_REPORT_WRITE_FAILED, attachment + " (" + FileErrorText(errno) + ")");
        return;
    }
    const ExternalPrograms::MailResult result =
        ExternalPrograms::ComposeMail({}, report->GetTitle(), {}, attachment);
    if (result.kind != ExternalPrograms::MailResult::EXITED || result.exitCode != 0)
        MessageBoxText(
            ExternalPrograms::MailResultText(result, {"The mail", "the report", attachment}));
}

} // namespace

void RegisterFileCommands(CMainFrame& frame) {
    CDocManager& docs = frame.Documents();
    CLogoMdiClient& workspace = frame.Workspace();
    auto anyWindow = [&workspace] { return workspace.currentSubWindow() != nullptr; };
    auto savable = [&docs] {
        return docs.ActiveObjectDocument() != nullptr || docs.ActiveReportDocument() != nullptr;
    };
    auto report = [&frame] { return ActiveReportView(frame) != nullptr; };

    frame.SetHandler(ID_FILE_NEW, [&frame] { NewFile(frame); });
    // File Open waits for the first connection, so files open under the right device.
    frame.SetHandler(
        ID_FILE_OPEN, [&docs] { docs.OpenFile(); },
        [] { return GetConnectionMode() != CONNECTION_NONE; });
    frame.SetHandler(
        ID_FILE_CLOSE,
        [&workspace] {
            // The window the commands work on, also while another application has the focus.
            if (QMdiSubWindow* window = workspace.currentSubWindow())
                window->close();
        },
        anyWindow);
    frame.SetHandler(
        ID_FILE_SAVE, [&frame] { SaveActive(frame, false); }, savable);
    frame.SetHandler(
        ID_FILE_SAVE_AS, [&frame] { SaveActive(frame, true); }, savable);
    auto printer = std::make_shared<CSharedPrinter>();
    // Reports and object windows print on the one printer Print Setup sets up.
    auto printable = [&frame, report] { return report() || ActiveObjectFrame(frame) != nullptr; };
    frame.SetHandler(
        ID_FILE_PRINT,
        [&frame, printer] {
            if (CChildFrameObj* object = ActiveObjectFrame(frame)) {
                FollowFiles({&object->GetDocument()});
                object->GetView()->OnFilePrint(printer->Get());
            } else
                PrintReport(frame, printer->Get());
        },
        printable);
    frame.SetHandler(
        ID_FILE_PRINT_PREVIEW,
        [&frame, printer] {
            if (CChildFrameObj* object = ActiveObjectFrame(frame)) {
                FollowFiles({&object->GetDocument()});
                object->GetView()->OnFilePrintPreview(printer->Get());
            } else
                PreviewReport(frame, printer->Get());
        },
        printable);
    frame.SetHandler(ID_FILE_PRINT_SETUP, [&frame, printer] {
        QPageSetupDialog setup(&printer->Get(), &frame);
        setup.exec();
    });
    frame.SetHandler(
        ID_FILE_SEND, [&frame] { SendReport(frame); }, report);
    frame.SetHandler(ID_APP_EXIT, [&frame] { frame.close(); });

    frame.SetHandler(
        ID_WINDOW_CASCADE, [&workspace] { workspace.Cascade(); }, anyWindow);
    frame.SetHandler(
        ID_WINDOW_TILE, [&workspace] { workspace.Tile(); }, anyWindow);
    frame.SetHandler(
        ID_WINDOW_NEW, [&docs] { docs.NewWindow(); }, anyWindow);
    frame.SetHandler(
        ID_WINDOW_ARRANGE, [&workspace] { ArrangeIcons(workspace); }, anyWindow);
    frame.SetHandler(ID_WINDOW_CLOSE_ALL, [&docs] { docs.CloseAllDocuments(true); });
    frame.SetHandler(ID_WINDOW_CLOSE_ALL_NO_SAVE, [&docs] { docs.CloseAllDocuments(false); });

    for (QToolBar* bar : {frame.StandardToolbar(), frame.EditToolbar()}) {
        const int id = bar == frame.StandardToolbar() ? ID_VIEW_STANDARD_BAR : ID_VIEW_EDIT_BAR;
        frame.SetHandler(id, [bar] { bar->setVisible(bar->isHidden()); });
        frame.SetCheckRule(id, [bar] { return !bar->isHidden(); });
    }

    auto twoFiles = [&docs] { return TwoDataFilesOpen(docs); };
    frame.SetHandler(
        ID_EDIT_COMPARE_FILES, [&frame] { CompareFiles(frame); }, twoFiles);
    frame.SetHandler(
        ID_EDIT_MERGE_FILES, [&frame] { MergeFiles(frame); }, twoFiles);
    frame.SetHandler(
        ID_EDIT_BLOCK_TO_NEW_FILE, [&frame] { BlockToNewFile(frame); },
        [&frame] {
            CChildFrameObj* source = ActiveObjectFrame(frame);
            return source && source->GetView()->HasBlock();
        });
}
