#pragma once
// The window of the go-to dialog (CGotoAddrDlg): the address as a hex edit checked at every
// keystroke, and the column (hexadecimal or ASCII) the caret goes to.

#include <QDialog>

class CGotoAddrDlg;

class CGotoAddrWindow : public QDialog {
    Q_OBJECT
public:
    CGotoAddrWindow(CGotoAddrDlg& model, QWidget* parent = nullptr);

private:
    CGotoAddrDlg& m_model;
};
