#pragma once
// "Device Type Selection by Silicon Signature": the kind of device in the socket (only the
// first kind can be recognised), whether it sits in the SK570 adapter, and a warning.

#include <QDialog>

class CTypeBySigDlg;

class CTypeBySigWindow : public QDialog {
    Q_OBJECT
public:
    explicit CTypeBySigWindow(CTypeBySigDlg& model, QWidget* parent = nullptr);
    void accept() override;

private:
    CTypeBySigDlg& m_model;
};
