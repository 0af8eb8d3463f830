#pragma once
// "Manual Programming": the device address and the value read back from it, Up and Down to
// step, Prog to write the value, over the dialog's model. A refused write shows "Programming
// Error" in large red letters and Reset, until Reset is pressed. Done, Escape and the close
// box end it.

#include <QDialog>

class CManualProgDlg;
class QLabel;
class CModelLineEdit;
class QPushButton;

class CManualProgWindow : public QDialog {
    Q_OBJECT
public:
    explicit CManualProgWindow(CManualProgDlg& model, QWidget* parent = nullptr);
    ~CManualProgWindow() override;

    void reject() override;

private:
    // Shows what the model holds; the status line is painted at once.
    void Refresh();
    QPushButton* MakeButton(const QString& text, const char* name);

    CManualProgDlg& m_model;
    CModelLineEdit* m_address = nullptr;
    CModelLineEdit* m_data = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_prog = nullptr;
    QPushButton* m_reset = nullptr;
};
