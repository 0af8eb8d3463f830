#pragma once
// The program's report windows for one test; the reports of the tests after it are headless
// again. Header only: the window tests that use it link the program's windows, which the
// support libraries do not.

#include "controllers/OperationDialogs.h"
#include "controllers/ui/ReportWindows.h"

class CScopedReportWindows {
public:
    CScopedReportWindows() : m_dialogs(SetOperationDialogs(nullptr)) { InstallReportWindows(); }
    ~CScopedReportWindows() {
        SetOperationReportFactory(nullptr);
        SetOperationDialogs(m_dialogs);
    }
    CScopedReportWindows(const CScopedReportWindows&) = delete;
    CScopedReportWindows& operator=(const CScopedReportWindows&) = delete;

private:
    IOperationDialogs* m_dialogs;
};
