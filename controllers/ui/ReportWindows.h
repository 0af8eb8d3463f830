#pragma once
// The report windows of the program: every operation report that core code opens is a
// facade over the single-site and gang windows.

#include "controllers/ReportFacade.h"

class CQtReportWindows : public IReportWindows {
public:
    int RunSite(COperationReportModel& model) override;
    int RunGang(CGangReportModel& model) override;
};

// Makes CreateOperationReport give reports with windows, and the dialogs the operations open
// (append, manual programming, need blank device, send data) windows too.
void InstallReportWindows();
