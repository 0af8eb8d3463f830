#pragma once
// The harness of the window tests. Windows run for real in an offscreen application; a modal
// dialog is driven by actions scheduled before it runs; controls are found by their names;
// with QEL_SCREENSHOT_DIR set, a test saves pictures of its windows there to be looked at.

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <string>

namespace GuiTest {

// Runs the action on the next modal dialog once it is up and its event loop runs; gives up
// (failing the test) when none comes within the time.
void OnNextModal(std::function<void(QDialog&)> action, int timeoutMs = kPatienceMs);
// The same for the next modal dialog that which picks: one that a dialog already up opens over
// itself, for example.
void OnNextModalWhere(std::function<bool(QDialog&)> which, std::function<void(QDialog&)> action,
                      int timeoutMs = kPatienceMs);

// Dispatches events until the condition holds or the time runs out; whether it holds.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);
// Runs what another process would do (a later start, which waits on its socket alone) on a
// thread of its own, while this thread's loop turns and serves it; then the events it posted
// here. Fails the test when it has not ended within the time (it is still waited for).
void AsAnotherProcess(const std::function<void()>& work, int timeoutMs = kPatienceMs);

// The child of that name; a failed expectation and null when there is none.
template <class T> T* Find(const QWidget& root, const char* name) {
    T* child = root.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << "no control named " << name;
    return child;
}

// The item of the window's menu bar as a user finds it: the menu titled menu, then the item
// captioned item (submenus joined with " > "), compared without access-key marks and shown
// keys. A failed expectation and null when there is none.
QAction* MenuItem(QMainWindow& window, const QString& menu, const QString& item);
// Chooses that menu item as a click would: false when it is missing or disabled.
bool ChooseMenuItem(QMainWindow& window, const QString& menu, const QString& item);

// Saves a picture of the widget as <name>.png in QEL_SCREENSHOT_DIR, when it is set.
void Screenshot(QWidget& widget, const std::string& name);

} // namespace GuiTest
