#pragma once
// "Manage Event Logging": the logging switch, the explanation, the problem description and
// Send Report.

#include "app/EventLogDlg.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

class CEventLogWindow : public QDialog {
    Q_OBJECT
public:
    CEventLogWindow(CEventLogDlg& model, std::string logPath, CEventLogDlg::Mailer mailer,
                    QWidget* parent = nullptr);

    void accept() override;

private:
    void SendReport();

    CEventLogDlg& m_model;
    std::string m_logPath;
    CEventLogDlg::Mailer m_mailer;
    QCheckBox* m_logging = nullptr;
    QPlainTextEdit* m_description = nullptr;
};
