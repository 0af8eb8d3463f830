/*
 * Shows the workspace's windows through a fixed set of actions, whose text, visibility and check
 * marks are rewritten instead of the actions being made anew. Refresh does this at construction,
 * before an attached menu shows and after a pick. An entry stands for a position in the list, not
 * for a certain window, so picking one reads the list again. Picks from the menu and from the
 * dialog both end in Activate.
 */
#include "app/WindowMenu.h"

#include "app/SelectWindowWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

QList<QMdiSubWindow*> OpenWindows(QMdiArea& workspace) {
    // Creation order keeps the numbers steady while the user switches windows. Closing the second
    // of four moves the last two up to 2 and 3.
    return workspace.subWindowList(QMdiArea::CreationOrder);
}

} // namespace

CWindowMenu::CWindowMenu(QMdiArea& workspace, QWidget& frame)
    : QObject(&frame), m_workspace(workspace), m_frame(frame) {
    m_separator = new QAction(this);
    m_separator->setSeparator(true);
    for (int i = 0; i < kListed; ++i) {
        auto* entry = new QAction(this);
        entry->setObjectName(QString("windowEntry%1").arg(i + 1));
        entry->setCheckable(true);
        // The window is looked up when the entry is chosen: the list may have changed since
        // the menu was shown.
        connect(entry, &QAction::triggered, this, [this, i] {
            const QList<QMdiSubWindow*> windows = OpenWindows(m_workspace);
            if (i < windows.size())
                Activate(windows[i]);
            // Triggering a checkable action toggles its mark, so picking the window that is
            // already active would uncheck it; this sets the mark again.
            Refresh();
        });
        m_entries[i] = entry;
    }
    m_more = new QAction("&More Windows...", this);
    m_more->setObjectName("moreWindows");
    connect(m_more, &QAction::triggered, this, [this] { ChooseFromAll(); });

    m_next = new QAction("Next Window", this);
    m_next->setObjectName("nextWindow");
    m_next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    m_next->setShortcutContext(Qt::WindowShortcut);
    connect(m_next, &QAction::triggered, this, [this] { m_workspace.activateNextSubWindow(); });
    m_previous = new QAction("Previous Window", this);
    m_previous->setObjectName("previousWindow");
    m_previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    m_previous->setShortcutContext(Qt::WindowShortcut);
    connect(m_previous, &QAction::triggered, this,
            [this] { m_workspace.activatePreviousSubWindow(); });
    // A shortcut works through the widgets its action belongs to, and AttachTo puts these two in
    // no menu.
    frame.addAction(m_next);
    frame.addAction(m_previous);
    Refresh();
}

void CWindowMenu::AttachTo(QMenu& menu) {
    menu.addAction(m_separator);
    for (QAction* entry : m_entries)
        menu.addAction(entry);
    menu.addAction(m_more);
    // Titles, modified marks and the windows themselves change without telling this object, so the
    // list is brought up to date just before it is seen.
    connect(&menu, &QMenu::aboutToShow, this, &CWindowMenu::Refresh);
}

QString CWindowMenu::EntryText(int number, const QString& title) {
    // The title goes in last, so a "%1" inside it is not taken for a placeholder. Number 3 with
    // "A&B" gives "&3 A&&B".
    return QString("&%1 %2").arg(number).arg(QString(title).replace("&", "&&"));
}

QString CWindowMenu::ShownTitle(const QMdiSubWindow& window) {
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle returns it as it stands:
    // "a[*]" shows as "a *" when modified, else as "a".
    return QString(window.windowTitle()).replace("[*]", window.isWindowModified() ? " *" : "");
}

void CWindowMenu::Refresh() {
    const QList<QMdiSubWindow*> windows = OpenWindows(m_workspace);
    QMdiSubWindow* active = m_workspace.currentSubWindow();
    m_separator->setVisible(!windows.isEmpty());
    for (int i = 0; i < kListed; ++i) {
        QAction* entry = m_entries[i];
        const bool listed = i < windows.size();
        entry->setVisible(listed);
        entry->setText(listed ? EntryText(i + 1, ShownTitle(*windows[i])) : QString());
        entry->setChecked(listed && windows[i] == active);
    }
    m_more->setVisible(windows.size() > kListed);
}

void CWindowMenu::Activate(QMdiSubWindow* window) {
    // A minimised window is restored first, so that the pick shows its contents.
    if (window->isMinimized())
        window->showNormal();
    m_workspace.setActiveSubWindow(window);
}

void CWindowMenu::ChooseFromAll() {
    // The windows may close while the dialog is up: only one still open is activated.
    QList<QPointer<QMdiSubWindow>> windows;
    QStringList titles;
    int active = -1;
    for (QMdiSubWindow* window : OpenWindows(m_workspace)) {
        // The count before appending is the row this window will get: 2 for the third window. With
        // no current window, active stays -1.
        if (window == m_workspace.currentSubWindow())
            active = static_cast<int>(windows.size());
        windows << window;
        titles << ShownTitle(*window);
    }
    CSelectWindowWindow dialog(titles, active, &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int chosen = dialog.Chosen();
    // The index refers to the list taken before the dialog, so a window closed since does not
    // shift the others; its pointer has become null.
    if (chosen >= 0 && chosen < windows.size() && windows[chosen])
        Activate(windows[chosen]);
    Refresh();
}
