#pragma once
// "Device Type Selection by KVX Code": one box for the four hexadecimal digits of a device
// code, shown in capitals, with OK and Cancel. OK stays open while the code selects nothing.

#include <QDialog>

class CTypeByCodeDlg;
class QLineEdit;

class CTypeByCodeWindow : public QDialog {
    Q_OBJECT
public:
    explicit CTypeByCodeWindow(CTypeByCodeDlg& model, QWidget* parent = nullptr);
    void accept() override;

private:
    CTypeByCodeDlg& m_model;
    QLineEdit* m_code = nullptr;
};
