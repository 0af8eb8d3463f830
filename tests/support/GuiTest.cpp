#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace GuiTest {

void OnNextModal(std::function<void(QDialog&)> action, int timeoutMs) {
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action = std::move(action), elapsed, timeoutMs, poll]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(*dialog);
            *poll = nullptr; // breaks the cycle once done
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

void Screenshot(QWidget& widget, const std::string& name) {
    const QString folder = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(QString::fromStdString(name) + ".png"));
}

} // namespace GuiTest
