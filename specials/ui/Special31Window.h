#pragma once
// The window of the 8051 special-byte dialog (IDD 236): its rows and, for the Vireo, the
// Fix File Size button with what it does.

#include <QDialog>

class CSpecial31Dlg;
class CSpecialDlg;
class QCheckBox;
class QPushButton;

class CSpecial31Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial31Window(CSpecial31Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeFixFileSize();
    void Refresh();

    CSpecial31Dlg& m_model;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunSpecial31Window(CSpecialDlg& dialog, QWidget* parent);
