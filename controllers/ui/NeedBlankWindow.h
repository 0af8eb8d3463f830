#pragma once
// "Need Blank Device": the device in the socket is not blank. OK tests the device in the
// socket again, Ignore programs it anyway, Abort (also Escape and the close box) stops.

#include <QDialog>

class CNeedBlankDlg;

class CNeedBlankWindow : public QDialog {
    Q_OBJECT
public:
    explicit CNeedBlankWindow(CNeedBlankDlg& model, QWidget* parent = nullptr);
    void accept() override;
    void reject() override;

private:
    CNeedBlankDlg& m_model;
};
