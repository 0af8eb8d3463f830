/*
 * Shows the open files in a two-column list, the number prefix in column 0 and the title in column
 * 1. The model owns the selection and the numbering: a click is passed to it, and ShowEntries then
 * redraws all rows from its answer. Because that redraw changes the selection too, m_showing marks
 * it so that it is not mistaken for a click.
 */
#include "view/ui/MergeWindow.h"

#include "view/MergeDlg.h"
#include "view/ui/CompareObjWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeWidget>

CMergeWindow::CMergeWindow(CMergeDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("mergeDialog");
    setWindowTitle("Merge Object Windows");
    m_list = new QTreeWidget(this);
    m_list->setObjectName("fileList");
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Column 0 stays empty until ShowEntries fills it; row n stands for entry n throughout.
    for (const CMergeDlg::Entry& entry : m_model.Entries())
        new QTreeWidgetItem(m_list, {QString(), QString::fromStdString(entry.title)});
    // Done before the connection below, so the starting selection is not reported as clicks.
    ShowEntries();
    // Each click is one selection change, handed to the model row by row.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (m_showing)
                    return;
                // A selected row yields one index for each column; counting only column 0 reports
                // it once.
                for (const QModelIndex& index : deselected.indexes())
                    if (index.column() == 0)
                        Clicked(index.row(), false);
                for (const QModelIndex& index : selected.indexes())
                    if (index.column() == 0)
                        Clicked(index.row(), true);
                // One click can change the prefixes of other rows, so all are shown again.
                ShowEntries();
            });
    CCompareObjWindow::LayOutPicker(*this, CMergeDlg::Explanation(), *m_list);
}

void CMergeWindow::Clicked(int row, bool selected) {
    m_model.OnSelChange(static_cast<size_t>(row), selected);
}

void CMergeWindow::ShowEntries() {
    m_showing = true;
    const auto& entries = m_model.Entries();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        const CMergeDlg::Entry& entry = entries[static_cast<size_t>(row)];
        // Three blanks keep some width in column 0, which is sized to its contents, when no file
        // has a number.
        item->setText(0, QString::fromStdString(entry.prefix.empty() ? "   " : entry.prefix));
        m_list->selectionModel()->select(
            m_list->model()->index(row, 0),
            (entry.selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                QItemSelectionModel::Rows);
    }
    m_showing = false;
}

void CMergeWindow::accept() {
    // When the model refuses, the dialog stays open.
    if (m_model.OnOK())
        QDialog::accept();
}
