/*
 * An application-wide event filter that calls BeginRequest as presses are delivered and lets each
 * event pass on unchanged.
 */
#include "app/RequestInput.h"

#include "platform/Request.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

CRequestInput::CRequestInput(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

CRequestInput::~CRequestInput() { qApp->removeEventFilter(this); }

bool CRequestInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
        return false;
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->isAutoRepeat())
        return false;
    // Qt also delivers presses to objects that are not widgets; these have no window() to test, so
    // they begin nothing.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && !qobject_cast<QMessageBox*>(widget->window()))
        BeginRequest();
    return false;
}
