#pragma once
// "Ram Buffer Functions": Clear, Pattern 1 and Pattern 2 each choose what the Halcyon's RAM is
// filled with and close the window; Cancel leaves it.

#include <QDialog>

class CRamBufferDlg;

class CRamBufferWindow : public QDialog {
    Q_OBJECT
public:
    explicit CRamBufferWindow(CRamBufferDlg& model, QWidget* parent = nullptr);

private:
    CRamBufferDlg& m_model;
};
