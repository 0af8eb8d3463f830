#pragma once
// "Mode Selection": the port the programmer is on and what to do, over its model. The window
// shows the controls as the model opened them and forwards every edit and button to it;
// Escape and the window's close button abort, as the ABORT button does.

#include <QDialog>

class CModeSelectDlg;
class QCheckBox;
class QRadioButton;

class CModeSelectWindow : public QDialog {
    Q_OBJECT
public:
    explicit CModeSelectWindow(CModeSelectDlg& model, QWidget* parent = nullptr);

    void reject() override;

private:
    QWidget* MakeParallelGroup();
    QWidget* MakeUsbGroup();
    void Press(int mode);

    CModeSelectDlg& m_model;
    QRadioButton* m_radios[4] = {};
};
