#include "app/QtUiServices.h"

#include "app/HelpWindow.h"
#include "app/SaveFileDialog.h"
#include "controllers/ScriptController.h"
#include "platform/Log.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "ui/WorkWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Why nobody waits for an answer now: the program ends, or the script run in progress was
// stopped from outside (its starter has gone); null while someone may answer.
const char* NobodyAnswers() {
    if (TerminationRequested())
        return "Not shown, the program ends: ";
    const IScriptLanguage* scripts = GetScriptLanguage();
    if (scripts && scripts->IsStopped())
        return "Not shown, the script run was stopped: ";
    return nullptr;
}

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonRow {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonRow> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, IDOK}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MsgButtons::YesNoDefaultNo: return {{QMessageBox::No, IDNO}, {QMessageBox::Yes, IDYES}};
    case MsgButtons::YesNoCancel:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    }
    return {{QMessageBox::Ok, IDOK}};
}

// Drops the user's input for its lifetime: keys, clicks, the wheel, touches, a drop from the
// desktop, a window's close from the window manager, and the shortcuts and menu commands they
// would trigger. What the window system says of its windows (exposed, moved, activated) passes.
class CInputDrop : public QObject {
public:
    CInputDrop() { qApp->installEventFilter(this); }
    ~CInputDrop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        case QEvent::Close:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return event->spontaneous();
        default: return false;
        }
    }
};

} // namespace

int CQtUiServices::MessageBox(const std::string& text, const std::string& caption,
                              MsgButtons buttons, MsgIcon icon) {
    // Once the program is to end, or a run its starter gave up on, nobody waits for an answer;
    // the log keeps what was not asked.
    if (const char* why = NobodyAnswers()) {
        EventLog().Write(why + text, LOG_LINE);
        return SafeAnswer(buttons);
    }
    QMessageBox box(IconOf(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    const std::vector<ButtonRow> rows = ButtonsOf(buttons);
    QMessageBox::StandardButtons standard;
    for (const ButtonRow& row : rows)
        standard |= row.button;
    box.setStandardButtons(standard);
    box.setDefaultButton(rows.front().button);
    // Escape answers as closing the box does, whatever Qt would make of the buttons' roles:
    // Abort where it is offered, No or Cancel on a question.
    const int safe = SafeAnswer(buttons);
    for (const ButtonRow& row : rows)
        if (row.result == safe)
            box.setEscapeButton(row.button);
    // Error boxes stand above everything, as the user must see why an operation stopped.
    if (caption == "Error")
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int pressed = box.exec();
    for (const ButtonRow& row : rows)
        if (pressed == row.button)
            return row.result;
    // Closed by the window manager, or by the end of the program: the safe answer.
    return SafeAnswer(buttons);
}

void CQtUiServices::Beep(BeepKind) { QApplication::beep(); }

void CQtUiServices::PlayNamedSound(const std::string&) { QApplication::beep(); }

bool CQtUiServices::PumpMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    // The window of the work is up and holds input off the rest: input reaches it alone (Qt
    // drops what goes to the windows it blocks), and whatever else is due is done.
    if (WorkWindowInFront())
        return dispatcher->processEvents(QEventLoop::AllEvents);
    // Not yet: the windows paint, and nothing else. What the user does meanwhile is dropped,
    // not kept for later (a click that would start a command once the wait is over, a close
    // of a window the command works on); no timer or socket of the program's is served.
    const CInputDrop drop;
    dispatcher->processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    return false;
}

void CQtUiServices::PaintPending() {
    // Only the layouts and the paints the windows have asked for: no event of the window system
    // (a key, a click, a close), no timer and no queued call is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void CQtUiServices::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CQtUiServices::ShowContextHelp(uint32_t context) {
    m_helpRequests.push_back(context);
    EventLog().Write(Format("Help opened at topic %u", context), LOG_LINE);
    CHelpWindow::Open(context);
}

QStringList CQtUiServices::NameFilters(const std::string& filter) {
    QStringList names;
    const QStringList parts = QString::fromStdString(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() || parts[i + 1].isEmpty())
            break;
        QString name = parts[i];
        const qsizetype paren = name.indexOf(" (");
        if (paren >= 0)
            name.truncate(paren);
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        names << QString("%1 (%2)").arg(name, patterns);
    }
    return names;
}

bool CQtUiServices::ChooseFile(FileChoice& choice) {
    if (NobodyAnswers())
        return false;
    CSaveFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(choice.title));
    if (choice.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setNameFilters(NameFilters(choice.filter));
    dialog.SelectType(choice.filterIndex);
    if (!choice.folder.empty())
        dialog.setDirectory(QString::fromStdString(choice.folder));
    if (!choice.fileName.empty())
        dialog.selectFile(QString::fromStdString(choice.fileName));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The type left selected counts even when the dialog is cancelled.
    choice.filterIndex = dialog.SelectedType();
    if (!chosen)
        return false;
    choice.fileName = dialog.selectedFiles().front().toStdString();
    return true;
}
