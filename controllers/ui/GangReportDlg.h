#pragma once
// The gang "Operation Report" window (Halcyon): one result box and lamp per socket of the
// model, the master checksums of the master/split setting, and the shared report parts.

#include "controllers/ui/ReportDlgBase.h"

class CGangReportModel;
class CGangSocketArea;

class CGangReportDlg : public CReportDlgBase {
    Q_OBJECT
public:
    explicit CGangReportDlg(CGangReportModel& model, QWidget* parent = nullptr);

protected:
    void Sync() override;

private:
    CGangReportModel& m_gang;
    CGangSocketArea* m_sockets = nullptr;
    QLabel* m_modelName = nullptr;
    QLabel* m_checksum = nullptr;
};
