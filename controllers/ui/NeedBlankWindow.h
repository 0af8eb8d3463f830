#pragma once
// "Need Blank Device": OK tests the device in the socket again, Ignore programs it as it is,
// Abort (also Escape and the close box) ends the operation. The window ends with the result
// the model gives for the button.

#include <QDialog>

class CNeedBlankDlg;

class CNeedBlankWindow : public QDialog {
    Q_OBJECT
public:
    explicit CNeedBlankWindow(CNeedBlankDlg& model, QWidget* parent = nullptr);

    void reject() override;

private:
    CNeedBlankDlg& m_model;
};
