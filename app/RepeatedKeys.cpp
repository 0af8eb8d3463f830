#include "app/RepeatedKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace {
bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}
} // namespace

CRepeatedKeys::CRepeatedKeys(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

CRepeatedKeys::~CRepeatedKeys() { qApp->removeEventFilter(this); }

bool CRepeatedKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnter(*key))
        return false;
    if (event->type() == QEvent::KeyRelease) {
        m_released = key->timestamp();
        return false;
    }
    const bool repeated =
        key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == m_released);
    // A field that takes the key gets it first; what it passes on reaches the window, whose
    // default button the key would press.
    return repeated && (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QDialog*>(watched));
}
