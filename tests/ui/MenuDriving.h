#pragma once
// Gives commands through the main window's real menus, as a user does: by the mouse (a click on
// the menu's title, the pointer onto each submenu, a click on the entry) or by the keyboard
// (the menu opened from the bar, Down to each entry, Right into a submenu, Enter).

#include "app/MainFrame.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace MenuDriving {

// How a command is given.
enum class Road { Mouse, Keyboard };

inline const char* RoadName(Road road) { return road == Road::Mouse ? "mouse" : "keyboard"; }

// The menu of the menu bar with that title (the "&" left out); null when the bar has none.
inline QMenu* MenuTitled(CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (QString(action->text()).remove('&') == title && action->menu())
            return action->menu();
    return nullptr;
}

// Opens the menu and chooses an entry in it, through its submenus when the path has more
// than one: by the mouse (a click on the title, the pointer onto each submenu, a click on the
// entry) or by the keyboard (the menu opened from the bar, Down to each entry, Right into a
// submenu, Enter). Whether the entry was there and enabled.
inline bool ChoosePath(CMainFrame& frame, const QString& title, const QList<QAction*>& path,
                       Road road) {
    QMenu* menu = MenuTitled(frame, title);
    EXPECT_NE(menu, nullptr) << "no menu " << title.toStdString();
    if (!menu || path.isEmpty())
        return false;
    QMenuBar* bar = frame.menuBar();
    if (road == Road::Mouse) {
        // The pointer goes to the title before it clicks there, as a hand moves it.
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        QTest::mouseMove(bar, title);
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
    } else
        bar->setActiveAction(menu->menuAction());
    for (int step = 0; step < path.size(); ++step) {
        QAction* entry = path[step];
        if (!GuiTest::WaitUntil([menu] { return menu->isVisible(); })) {
            ADD_FAILURE() << "menu of " << title.toStdString() << " did not open";
            return false;
        }
        if (!entry || !menu->actions().contains(entry) || !entry->isVisible() ||
            !entry->isEnabled()) {
            menu->close();
            bar->setActiveAction(nullptr);
            return false;
        }
        const bool last = step + 1 == path.size();
        if (road == Road::Mouse) {
            const QPoint at = menu->actionGeometry(entry).center();
            if (last)
                QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            else
                QTest::mouseMove(menu, at);
        } else {
            for (int steps = 0; menu->activeAction() != entry && steps < 64; ++steps)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, last ? Qt::Key_Return : Qt::Key_Right);
        }
        if (!last)
            menu = entry->menu();
    }
    return true;
}

inline bool Choose(CMainFrame& frame, const QString& title, int id, Road road) {
    return ChoosePath(frame, title, {frame.Action(id)}, road);
}

// The entry that opens the submenu of that title (the "&" left out) in the menu of the bar
// with the given title; null when there is none.
inline QAction* SubmenuEntry(CMainFrame& frame, const QString& title, const QString& submenu) {
    QMenu* menu = MenuTitled(frame, title);
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && QString(action->text()).remove('&') == submenu)
            return action;
    return nullptr;
}

// The command in a submenu: the path ChoosePath takes to it.
inline QList<QAction*> SubmenuPath(CMainFrame& frame, const QString& title, const QString& submenu,
                                   int id) {
    return {SubmenuEntry(frame, title, submenu), frame.Action(id)};
}

} // namespace MenuDriving
