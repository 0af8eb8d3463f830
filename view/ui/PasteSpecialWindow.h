#pragma once
// The window of the Paste Special dialog (CPasteSpecialDlg): skip 1 or 3 addresses.

#include <QDialog>

class CPasteSpecialDlg;

class CPasteSpecialWindow : public QDialog {
    Q_OBJECT
public:
    CPasteSpecialWindow(CPasteSpecialDlg& model, QWidget* parent = nullptr);

private:
    CPasteSpecialDlg& m_model;
};
