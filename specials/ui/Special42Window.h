#pragma once
// The window of the family-42 special-byte dialog (IDD 258): the rows of the special
// functions, the status and vector bytes of the variant, the lock and clock bits, the note
// on the status byte, Enable Edit, Read Device and Open File.

#include <QDialog>

#include <map>

class CSpecial42Dlg;
class CSpecialDlg;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CSpecial42Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial42Window(CSpecial42Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeBytes();
    // The check box of a bit the variant shows; null for one it does not.
    QCheckBox* MakeBit(QWidget& group, int id);
    void Refresh(bool withBoxes = false);

    CSpecial42Dlg& m_model;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QCheckBox*> m_bits;
    QCheckBox* m_edit = nullptr;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunSpecial42Window(CSpecialDlg& dialog, QWidget* parent);
