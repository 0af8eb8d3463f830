/*
 * Wraps or joins the two top toolbars by adding and removing the toolbar break before the second
 * one. Both bars' visibility and floating signals and the window's resize events lead to Reflow,
 * which compares the widths the bars ask for with the window's width. m_ourBreak carries over
 * between calls, so a break that Reflow did not insert is left alone.
 */
#include "app/ToolbarRows.h"

#include <QEvent>
#include <QMainWindow>
#include <QToolBar>

CToolbarRows::CToolbarRows(QMainWindow& window, QToolBar& first, QToolBar& second)
    : QObject(&window), m_window(window), m_first(first), m_second(second) {
    window.installEventFilter(this);
    for (QToolBar* bar : {&first, &second}) {
        connect(bar, &QToolBar::visibilityChanged, this, [this] { Reflow(); });
        connect(bar, &QToolBar::topLevelChanged, this, [this] { Reflow(); });
    }
}

void CToolbarRows::Reflow() {
    // isHidden tells of the bar itself, so hiding the whole window does not count as hiding its
    // bars.
    const bool sideBySide = !m_first.isHidden() && !m_second.isHidden() && !m_first.isFloating() &&
                            !m_second.isFloating() &&
                            m_window.toolBarArea(&m_first) == Qt::TopToolBarArea &&
                            m_window.toolBarArea(&m_second) == Qt::TopToolBarArea;
    const bool broken = m_window.toolBarBreak(&m_second);
    if (!sideBySide) {
        // Only the break we put in goes, so a toolbar shown again comes back where it was.
        if (broken && m_ourBreak)
            m_window.removeToolBarBreak(&m_second);
        m_ourBreak = false;
        return;
    }
    // Size hints do not depend on the present rows: hints of 500 and 400 wrap at a window width of
    // 899 but not at 900.
    const int needed = m_first.sizeHint().width() + m_second.sizeHint().width();
    const bool wrap = needed > m_window.width();
    if (wrap && !broken) {
        m_window.insertToolBarBreak(&m_second);
        m_ourBreak = true;
    } else if (!wrap && broken && m_ourBreak) {
        m_window.removeToolBarBreak(&m_second);
        m_ourBreak = false;
    }
}

bool CToolbarRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize)
        Reflow();
    // The base filter returns false, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}
