#pragma once
// The window of the merge dialog (CMergeDlg): the data documents in a list numbered "0:" and
// "1:" in the order the user clicks them (the number in a column of its own, where the model's
// entry has a tab); a third click is taken back.

#include <QDialog>

class CMergeDlg;
class QTreeWidget;

class CMergeWindow : public QDialog {
    Q_OBJECT
public:
    CMergeWindow(CMergeDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    // The list's texts and selection as the model has them.
    void ShowEntries();

    CMergeDlg& m_model;
    QTreeWidget* m_list = nullptr;
};
