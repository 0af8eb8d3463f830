#pragma once
// The window of the family-46 configuration byte dialog (IDD 259): the one special row, the
// configuration byte, Enable Edit, and Read Device and Open File where the byte lives in an
// object window.

#include <QDialog>

class CSpecial46Dlg;
class CSpecialDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CSpecial46Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial46Window(CSpecial46Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeByte();
    void Refresh(bool withBox = false);

    CSpecial46Dlg& m_model;
    QLineEdit* m_byte = nullptr;
    QCheckBox* m_edit = nullptr;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunSpecial46Window(CSpecialDlg& dialog, QWidget* parent);
