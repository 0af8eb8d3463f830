#pragma once
// The window of the option-byte dialogs (IDD 142, 164 and 184): the rows, the boxes of the
// values to write, a note where the dialog has one, and the values read back from the device
// with Read.

#include <QDialog>

#include <map>

class COptionByteDlg;
class CSpecialDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class COptionByteWindow : public QDialog {
    Q_OBJECT
public:
    explicit COptionByteWindow(COptionByteDlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeValues();
    QWidget* MakeState();
    void Refresh();

    COptionByteDlg& m_model;
    // The read-back values and their labels, by the value's control id.
    std::map<int, QLabel*> m_state;
    std::map<int, QLabel*> m_stateLabels;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunOptionByteWindow(CSpecialDlg& dialog, QWidget* parent);
