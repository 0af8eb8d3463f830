#include "app/RepeatedKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

CRepeatedKeys::CRepeatedKeys(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

CRepeatedKeys::~CRepeatedKeys() { qApp->removeEventFilter(this); }

bool CRepeatedKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // A field that takes the key gets it first; what it passes on reaches the window, whose
    // default button the key would press.
    return qobject_cast<QAbstractButton*>(watched) || qobject_cast<QDialog*>(watched);
}
