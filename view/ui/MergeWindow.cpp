#include "view/ui/MergeWindow.h"

#include "app/DialogParts.h"
#include "view/MergeDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int ID_EDIT_MERGE_FILES = 32869;
enum Column { NUMBER, TITLE };

} // namespace

CMergeWindow::CMergeWindow(CMergeDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("mergeObjects");
    setWindowTitle(QString::fromStdString(CMergeDlg::Caption()));
    m_list = new QTreeWidget(this);
    m_list->setObjectName("documentList");
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->header()->setSectionResizeMode(NUMBER, QHeaderView::Fixed);
    m_list->header()->resizeSection(NUMBER, m_list->fontMetrics().horizontalAdvance("00:") + 12);
    m_list->header()->setStretchLastSection(true);
    for (size_t i = 0; i < m_model.Count(); ++i)
        new QTreeWidgetItem(m_list);
    ShowEntries();
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        std::vector<bool> selected;
        // The selection model, not the items' flags, which a nested change leaves behind.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            selected.push_back(m_list->selectionModel()->isRowSelected(i, QModelIndex()));
        m_model.OnSelChange(selected);
        ShowEntries();
    });
    auto* column = new QVBoxLayout(this);
    column->addLayout(ViewDialogParts::Head(ID_EDIT_MERGE_FILES, CMergeDlg::Explanation(), this));
    column->addWidget(m_list);
    column->addWidget(DialogParts::OkButtons(this));
    m_list->setFocus();
}

void CMergeWindow::ShowEntries() {
    const QSignalBlocker quiet(m_list);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const std::string text = m_model.Text(static_cast<size_t>(i));
        const size_t tab = text.find('\t');
        item->setText(NUMBER, QString::fromStdString(text.substr(0, tab)));
        item->setText(TITLE, QString::fromStdString(text.substr(tab + 1)));
        item->setSelected(m_model.IsSelected(static_cast<size_t>(i)));
    }
}

void CMergeWindow::accept() {
    if (m_model.OnOK())
        QDialog::accept();
}
