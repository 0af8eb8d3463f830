#include "view/ui/CompareObjWindow.h"

#include "app/DialogParts.h"
#include "view/CompareObjDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int ID_EDIT_COMPARE_FILES = 32854;
} // namespace

CCompareObjWindow::CCompareObjWindow(CCompareObjDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("compareObjects");
    setWindowTitle(QString::fromStdString(CCompareObjDlg::Caption()));
    m_list = new QListWidget(this);
    m_list->setObjectName("documentList");
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (size_t i = 0; i < m_model.Count(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(m_model.Text(i)), m_list);
        item->setSelected(m_model.IsSelected(i));
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(
        ViewDialogParts::Head(ID_EDIT_COMPARE_FILES, CCompareObjDlg::Explanation(), this));
    column->addWidget(m_list);
    column->addWidget(DialogParts::OkButtons(this));
    m_list->setFocus();
}

void CCompareObjWindow::accept() {
    for (int i = 0; i < m_list->count(); ++i)
        m_model.SetSelected(static_cast<size_t>(i), m_list->item(i)->isSelected());
    if (m_model.OnOK())
        QDialog::accept();
}
