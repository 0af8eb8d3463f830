#pragma once
// "Manual Programming": the device address and the value read back from it, Up and Down to
// step through the addresses, Prog to program the value typed, and a large red status line
// for a programming error, after which Prog, Up and Down wait for Reset.

#include <QDialog>

class CManualProgDlg;
class QLabel;
class QLineEdit;
class QPushButton;

class CManualProgWindow : public QDialog {
    Q_OBJECT
public:
    explicit CManualProgWindow(CManualProgDlg& model, QWidget* parent = nullptr);
    // Done and the close box.
    void accept() override;
    void reject() override;

private:
    // Shows the model: the texts (an edit that already reads so keeps its cursor), the
    // status and the buttons of the error state.
    void Refresh();
    void Run(void (CManualProgDlg::*action)());

    CManualProgDlg& m_model;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_data = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_prog = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_done = false;
};
