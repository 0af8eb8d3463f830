#pragma once
// The window of the AVR fuse and lock byte dialog (IDD 257): the rows of the special
// functions, the fuse, lock and calibration-address boxes of the variant, the warning about
// a calibration address whose byte is not blank, Enable Edit, Read Device and Open File.

#include <QDialog>

#include <map>

class CSpecial40Dlg;
class CSpecialDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSpecial40Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial40Window(CSpecial40Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeBytes();
    void Refresh(bool withBoxes = false);

    CSpecial40Dlg& m_model;
    std::map<int, QLineEdit*> m_edits;
    QLabel* m_warning = nullptr;
    QCheckBox* m_edit = nullptr;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunSpecial40Window(CSpecialDlg& dialog, QWidget* parent);
