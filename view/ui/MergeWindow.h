#pragma once
// "Merge Object Windows": the explanation and the open data files, numbered "0:" and "1:" in
// the order the user clicks them.

#include <QDialog>

class CMergeDlg;
class QTreeWidget;

class CMergeWindow : public QDialog {
    Q_OBJECT
public:
    explicit CMergeWindow(CMergeDlg& model, QWidget* parent = nullptr);
    void accept() override;

private:
    // The list shows the model's numbering and selection.
    void ShowEntries();
    void Clicked(int row, bool selected);

    CMergeDlg& m_model;
    QTreeWidget* m_list = nullptr;
    bool m_showing = false;
};
