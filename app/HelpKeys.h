#pragma once
// F1 and "What's This?" everywhere in the program. F1 that no control of the window takes
// (a special-function dialog takes it for the device's note) opens the window's topic: an
// open menu's highlighted command, the main window's active document window, or the first
// window up the chain of owners that the manual has a topic for. A click in "What's This?"
// mode opens the topic of the command under the pointer (toolbar button, menu item,
// programmer-bar button), else of its window. The topics go through ShowContextHelp.

#include <QObject>

#include <cstdint>

class QPoint;
class QWidget;

class CHelpKeys : public QObject {
public:
    // Installs itself on the application for its lifetime.
    explicit CHelpKeys(QObject* parent = nullptr);
    ~CHelpKeys() override;

    // The help context of a window, as F1 there asks for it.
    static uint32_t ContextOfWindow(QWidget* window);
    // The help context of what is at a point of a widget, as a click in "What's This?" mode
    // asks for it.
    static uint32_t ContextAt(QWidget* widget, const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HelpKey(QWidget* window, class QKeyEvent& key);

    bool m_resending = false;
};
