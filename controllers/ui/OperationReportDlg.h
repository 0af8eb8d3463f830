#pragma once
// The single-site "Operation Report" window (Vireo, Garnet, Pelican): it starts the
// operation itself, shows what the body writes and stays open after a body that did not
// close it, until OK or Repeat.

#include "controllers/ui/ReportDlgBase.h"

class COperationReportModel;
class CReportLamp;

class COperationReportDlg : public CReportDlgBase {
    Q_OBJECT
public:
    explicit COperationReportDlg(COperationReportModel& model, QWidget* parent = nullptr);

protected:
    void Sync() override;

private:
    static QString ConnectionPicture(int connection);

    COperationReportModel& m_site;
    QLabel* m_subStatus = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_resultText = nullptr;
    QLabel* m_checksum = nullptr;
    QLabel* m_crc = nullptr;
    CReportLamp* m_busyLamp = nullptr;
    CReportLamp* m_resultLamp = nullptr;
    CSvgPicture* m_connection = nullptr;
    QPushButton* m_showReport = nullptr;
};
