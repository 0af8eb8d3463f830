/*
 * Marks windows through a dynamic property and finds the marked one in front; the active modal
 * window counts only if visible and application-modal.
 */
#include "ui/WorkWindow.h"

#include <QApplication>
#include <QWidget>

namespace {
constexpr const char* kWorkWindow = "qelWorkWindow";
}

void MarkWorkWindow(QWidget& window) { window.setProperty(kWorkWindow, true); }

QWidget* WorkWindowInFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front || front->windowModality() != Qt::ApplicationModal || !front->isVisible())
        return nullptr;
    return front->property(kWorkWindow).toBool() ? front : nullptr;
}
