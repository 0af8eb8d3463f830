#pragma once
// "Next Serial Number": asks a script's operator for the next number of the loaded control
// file, in the form its encoding allows, with the current number beside the entry.

#include <QDialog>

class CSerialNumDlg;
class QLineEdit;

class CNextSerialWindow : public QDialog {
    Q_OBJECT
public:
    explicit CNextSerialWindow(CSerialNumDlg& model, QWidget* parent = nullptr);

    // A number the encoding allows is stored, an empty entry keeps the current one, and the
    // window closes; anything else beeps.
    void accept() override;

private:
    CSerialNumDlg& m_model;
    QLineEdit* m_edit = nullptr;
};
