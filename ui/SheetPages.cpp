/*
 * Decides whether a sheet may change pages. The tab widget has already switched when Changed runs,
 * so a refusal by leave means switching back to m_page, the last page accepted. StartOn skips
 * leave but still calls activated.
 */
#include "ui/SheetPages.h"

#include "ui/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTabBar>
#include <QVBoxLayout>

CSheetPages::CSheetPages(QWidget* parent) : QTabWidget(parent) {
    // Every page's tab in view: the sheet is as wide as its tabs.
    tabBar()->setUsesScrollButtons(false);
    connect(this, &QTabWidget::currentChanged, this, &CSheetPages::Changed);
}

void CSheetPages::PlaceIn(QDialog* dialog) {
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(this);
    layout->addWidget(DialogParts::OkButtons(dialog));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSheetPages::StartOn(int page) {
    {
        const QSignalBlocker block(this);
        setCurrentIndex(page);
    }
    // Read back instead of copying the argument, since setCurrentIndex ignores an index that has
    // no tab.
    m_page = currentIndex();
    if (activated)
        activated(m_page);
}

void CSheetPages::Changed(int page) {
    if (page == m_page)
        return;
    if (leave && !leave(m_page)) {
        const QSignalBlocker block(this);
        setCurrentIndex(m_page);
        return;
    }
    m_page = page;
    if (activated)
        activated(page);
}
