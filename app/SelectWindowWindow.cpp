/*
 * Shows a list of window titles in a dialog and reports the row picked. The constructor builds the
 * whole dialog, and double-clicking a row or pressing OK accepts it. Chosen reads the list's
 * current row whether the dialog was accepted or cancelled, so the caller must check the dialog's
 * result first.
 */
#include "app/SelectWindowWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rows shown without scrolling, and the narrowest the list is, in characters.
constexpr int kVisibleRows = 12;
constexpr int kListChars = 40;
} // namespace

CSelectWindowWindow::CSelectWindowWindow(const QStringList& titles, int active, QWidget* parent)
    : QDialog(parent) {
    setObjectName("selectWindow");
    setWindowTitle("Select Window");
    auto* label = new QLabel("&Select window:", this);
    m_list = new QListWidget(this);
    m_list->setObjectName("windowList");
    m_list->addItems(titles);
    label->setBuddy(m_list);
    // An index outside the list, such as -1 for no active window, preselects nothing.
    if (active >= 0 && active < m_list->count())
        m_list->setCurrentRow(active);
    const QFontMetrics metrics = m_list->fontMetrics();
    int widest = kListChars * metrics.averageCharWidth();
    for (const QString& title : titles)
        widest = std::max(widest, metrics.horizontalAdvance(title));
    // The four extra character widths leave room beside the longest title for the frame and scroll
    // bar.
    m_list->setMinimumSize(widest + 4 * metrics.averageCharWidth(),
                           kVisibleRows * metrics.height() / 2);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    page->addWidget(label);
    page->addWidget(m_list, 1);
    page->addWidget(buttons);
}

// The row matches the index in the titles passed in; it is -1 when no row is current.
int CSelectWindowWindow::Chosen() const { return m_list->currentRow(); }
