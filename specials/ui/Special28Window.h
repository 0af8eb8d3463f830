#pragma once
// The window of the AVR fuse and lock value dialog (IDD 184): the rows with the EEPROM size,
// the fuse and lock boxes, and the values read back from the device with Read.

#include <QDialog>

class CSpecial28Dlg;
class CSpecialDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSpecial28Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial28Window(CSpecial28Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeValues();
    QWidget* MakeState();
    void Refresh();

    CSpecial28Dlg& m_model;
    QLineEdit* m_values[2] = {};
    QLabel* m_state[2] = {};
    QLabel* m_stateLabels[2] = {};
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunSpecial28Window(CSpecialDlg& dialog, QWidget* parent);
