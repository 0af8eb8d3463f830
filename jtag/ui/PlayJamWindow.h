#pragma once
// "Play JAM File": the explanation, the action to run (the ACTION names of the program, or
// "Default" that cannot be changed) and the fifteen procedure boxes. Play ends with OK once
// the model takes the action.

#include <QDialog>

class CPlayJamDlg;

class CPlayJamWindow : public QDialog {
    Q_OBJECT
public:
    explicit CPlayJamWindow(CPlayJamDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    CPlayJamDlg& m_model;
};
