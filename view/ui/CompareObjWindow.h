#pragma once
// The window of the compare dialog (CCompareObjDlg): the data documents in a list where each
// click chooses or drops one; OK needs exactly two.

#include <QDialog>

class CCompareObjDlg;
class QListWidget;

class CCompareObjWindow : public QDialog {
    Q_OBJECT
public:
    CCompareObjWindow(CCompareObjDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    CCompareObjDlg& m_model;
    QListWidget* m_list = nullptr;
};
