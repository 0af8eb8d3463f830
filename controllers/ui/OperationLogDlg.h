#pragma once
// "Operation Log": the lines every run of one report wrote, read-only.

#include <QDialog>

class COperationLogDlg : public QDialog {
    Q_OBJECT
public:
    COperationLogDlg(const QString& log, QWidget* parent = nullptr);
};
