/*
 * Turns F1 presses and "What's This?" clicks anywhere in the application into help context numbers
 * for ShowContextHelp. The event filter on the application sees each event before its widget does.
 * Key presses go to HelpKey, which offers F1 to the window first and looks for a topic when it
 * comes back unused; clicks go to ContextAt, which falls back on ContextOfWindow. Both searches
 * climb from a widget through its parents until one has a topic, and end at the manual's index
 * when none has.
 */
#include "app/HelpKeys.h"

#include "app/HelpTopics.h"
#include "platform/UiServices.h"
#include "ui/CommandTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>

#include <optional>

namespace {

// The look-up keeps a number that is no command from passing for a help context.
std::optional<uint32_t> CommandContext(int id) {
    if (!CommandTable::Find(id))
        return std::nullopt;
    return CHelpTopics::kCommandBase + static_cast<uint32_t>(id);
}

// A null action, or one whose data is not a number, stands for no command.
std::optional<uint32_t> CommandOf(const QAction* action) {
    bool number = false;
    const int id = action ? action->data().toInt(&number) : 0;
    return number ? CommandContext(id) : std::nullopt;
}

bool InProgrammerBar(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->objectName() == "programmerBar")
            return true;
    return false;
}

// The command a widget stands for at a point: a menu's item, a toolbar button's action, a
// button of the programmer bar (named "button" and its command).
std::optional<uint32_t> CommandAt(QWidget* widget, const QPoint& position) {
    if (auto* menu = qobject_cast<QMenu*>(widget))
        return CommandOf(menu->actionAt(position));
    if (auto* tool = qobject_cast<QToolButton*>(widget))
        return CommandOf(tool->defaultAction());
    const QString name = widget->objectName();
    if (qobject_cast<QAbstractButton*>(widget) && name.startsWith("button") &&
        InProgrammerBar(widget)) {
        bool number = false;
        // The name's first six characters are "button": "button57600" gives 57600.
        const int id = name.mid(6).toInt(&number);
        return number ? CommandContext(id) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<uint32_t> OwnTopic(const QWidget* widget) {
    return HelpTopics().ContextOfWindow(widget->objectName().toStdString());
}

// The topic of the document window active in a window's workspace, when it has one.
std::optional<uint32_t> ActiveDocumentTopic(const QWidget* window) {
    // An area directly under the window is preferred; one nested deeper counts only without it.
    const auto* area = window->findChild<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (!area)
        area = window->findChild<QMdiArea*>();
    const QMdiSubWindow* child = area ? area->currentSubWindow() : nullptr;
    return child ? OwnTopic(child) : std::nullopt;
}

} // namespace

CHelpKeys::CHelpKeys(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

CHelpKeys::~CHelpKeys() {
    if (qApp)
        qApp->removeEventFilter(this);
}

uint32_t CHelpKeys::ContextOfWindow(QWidget* window) {
    if (auto* menu = qobject_cast<QMenu*>(window))
        if (std::optional<uint32_t> command = CommandOf(menu->activeAction()))
            return *command;
    for (QWidget* w = window; w; w = w->parentWidget()) {
        // The active document is asked before the window's own name, so the main window's topic
        // serves only when the document has none.
        if (w->isWindow())
            if (std::optional<uint32_t> document = ActiveDocumentTopic(w))
                return *document;
        if (std::optional<uint32_t> own = OwnTopic(w))
            return *own;
    }
    return CHelpTopics::kIndex;
}

uint32_t CHelpKeys::ContextAt(QWidget* widget, const QPoint& position) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // The position is in the clicked widget's coordinates and means nothing to its parents,
        // which get a null point.
        if (std::optional<uint32_t> command = CommandAt(w, w == widget ? position : QPoint()))
            return *command;
        // The window itself is left to ContextOfWindow, which asks the active document first.
        if (w->isWindow())
            break;
        if (std::optional<uint32_t> own = OwnTopic(w))
            return *own;
    }
    return ContextOfWindow(widget->window());
}

bool CHelpKeys::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // HelpKey sends the key again through this same filter; the flag lets that second pass
    // through, or the two would call each other without end.
    if (event->type() == QEvent::KeyPress && !m_resending)
        return HelpKey(widget, *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::WhatsThis) {
        // Worked out now and captured by value, as the widget may be gone when the timer fires.
        const uint32_t context = ContextAt(widget, static_cast<QHelpEvent*>(event)->pos());
        event->accept();
        // The mode ends, and an open menu closes, once the click is over.
        QTimer::singleShot(0, [context] {
            QWhatsThis::leaveWhatsThisMode();
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            ShowContextHelp(context);
        });
        return true;
    }
    return false;
}

bool CHelpKeys::HelpKey(QWidget* window, QKeyEvent& key) {
    // A key that a control leaves goes on to its parents, so F1 is acted on only once it arrives
    // at the window.
    if (key.key() != Qt::Key_F1 || key.modifiers() != Qt::NoModifier || !window->isWindow())
        return false;
    // Holding F1 down opens the help once; the repeats are swallowed.
    if (key.isAutoRepeat())
        return true;
    // The window's own handling comes first: a special-function dialog opens the device's
    // note. Only F1 that nothing there takes opens the window's topic.
    m_resending = true;
    key.setAccepted(true);
    const bool taken = QCoreApplication::sendEvent(window, &key) && key.isAccepted();
    m_resending = false;
    if (!taken)
        ShowContextHelp(ContextOfWindow(window));
    return true;
}
