/*
 * Connects core code to the Qt report windows: the installed factory builds a facade over one
 * window opener, and each run shows a modal dialog over the active window and returns its result.
 */
#include "controllers/ui/ReportWindows.h"

#include "controllers/ui/GangReportDlg.h"
#include "controllers/ui/OperationDialogWindows.h"
#include "controllers/ui/OperationReportDlg.h"

#include <QApplication>

namespace {

// Static, because the reports made from it are handed out and outlive MakeReport.
CQtReportWindows g_windows;

std::unique_ptr<COperationReport> MakeReport() {
    return std::make_unique<CReportFacade>(g_windows);
}

} // namespace

int CQtReportWindows::RunSite(COperationReportModel& model) {
    COperationReportDlg dialog(model, QApplication::activeWindow());
    return dialog.exec();
}

int CQtReportWindows::RunGang(CGangReportModel& model) {
    CGangReportDlg dialog(model, QApplication::activeWindow());
    return dialog.exec();
}

void InstallReportWindows() {
    SetOperationReportFactory(&MakeReport);
    InstallOperationDialogs();
}
