#pragma once
// The window of a switch-shaped special dialog: the help text beside the information icon,
// one row per special function (label, Prog button under "Manual", Auto box under "Auto"),
// the radio buttons of a model that has choices, and Done. Any CSpecialDlg model whose rows
// are all it shows uses it; dialogs with fields of their own have windows of their own.
// Controls carry the dialog's control ids as objectNames ("1082", "1083", ...).

#include <QDialog>

class CSpecialDlg;
class QAbstractButton;
class QCheckBox;

class CSpecialWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSpecialWindow(CSpecialDlg& model, QWidget* parent = nullptr);

private:
    // The boxes and radio buttons again from the model, after a click changed others.
    void Refresh();

    CSpecialDlg& m_model;
    QCheckBox* m_autos[5] = {};
    QList<QAbstractButton*> m_choices;
};
