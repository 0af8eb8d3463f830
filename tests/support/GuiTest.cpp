/*
 * Drives real windows from the test's own thread, where a modal dialog would otherwise block the
 * test. Work for a dialog is queued on timers beforehand and runs inside the dialog's event loop,
 * so it must be scheduled before the dialog is opened. Waiting turns the same event loop until a
 * condition holds, which also lets a helper thread be served meanwhile. Menu items are looked up
 * by their plain captions and triggered through their actions.
 */
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace GuiTest {

void OnNextModal(std::function<void(QDialog&)> action, int timeoutMs) {
    OnNextModalWhere([](QDialog&) { return true; }, std::move(action), timeoutMs);
}

void OnNextModalWhere(std::function<bool(QDialog&)> which, std::function<void(QDialog&)> action,
                      int timeoutMs) {
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    // The function holds a shared pointer to itself, which keeps it alive between timer shots
    // after this call has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [which = std::move(which), action = std::move(action), elapsed, timeoutMs, poll]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && which(*dialog)) {
            action(*dialog);
            *poll = nullptr; // breaks the cycle once done
            // The assignment has destroyed this lambda with its captures, so nothing captured may
            // be used from here on. The timer's own copy of poll keeps the function object itself
            // alive.
            return;
        }
        if (elapsed->elapsed() > timeoutMs) {
            ADD_FAILURE() << "no modal dialog came up";
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(5, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll)
            (*poll)();
    });
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void AsAnotherProcess(const std::function<void()>& work, int timeoutMs) {
    std::atomic<bool> done = false;
    std::thread other([&] {
        work();
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }, timeoutMs))
        << "what another process would do did not end in time";
    // Joined even after a timeout, since the thread uses work and done by reference.
    other.join();
    // Delivers events posted just before done was set, which the last turn of the loop may have
    // missed.
    QCoreApplication::sendPostedEvents();
}

namespace {

// A caption as it reads: without "&" marks and without the keys after a tab.
QString Plain(QString text) { return text.section('\t', 0, 0).remove('&').trimmed(); }

// Descends one caption per level; path must not be empty.
QAction* FindIn(const QList<QAction*>& actions, const QStringList& path) {
    for (QAction* action : actions) {
        if (action->isSeparator() || Plain(action->text()) != path.front())
            continue;
        if (path.size() == 1)
            return action;
        if (action->menu())
            return FindIn(action->menu()->actions(), path.mid(1));
    }
    return nullptr;
}

} // namespace

QAction* MenuItem(QMainWindow& window, const QString& menu, const QString& item) {
    QStringList path{menu};
    path += item.split(" > ");
    QAction* action = FindIn(window.menuBar()->actions(), path);
    EXPECT_NE(action, nullptr) << "no menu item " << path.join(" > ").toStdString();
    return action;
}

bool ChooseMenuItem(QMainWindow& window, const QString& menu, const QString& item) {
    QAction* action = MenuItem(window, menu, item);
    if (!action)
        return false;
    // The menu updates its items as it opens.
    for (QAction* top : window.menuBar()->actions())
        if (top->menu() && Plain(top->text()) == menu)
            emit top->menu()->aboutToShow();
    // Read after aboutToShow, whose handlers may have changed the state.
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void Screenshot(QWidget& widget, const std::string& name) {
    const QString folder = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(QString::fromStdString(name) + ".png"));
}

} // namespace GuiTest
