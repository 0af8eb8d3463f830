#include "view/ui/ProgressWindow.h"

#include "platform/StopRequest.h"
#include "platform/UiServices.h"
#include "ui/WorkWindow.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include <limits>

namespace {
// The bar's steps, whatever the operation counts.
constexpr int kScale = 1000;
// An operation shorter than this shows no window.
constexpr int kShowAfterMs = 500;
// The shown window takes the user's clicks at least this often, however slowly the bar moves.
constexpr int kPumpEveryMs = 50;
} // namespace

CProgressWindow::CProgressWindow(QWidget* parent) : m_parent(parent) {}

CProgressWindow::~CProgressWindow() = default;

void CProgressWindow::Begin(const std::string& title, uint64_t total) {
    m_total = total;
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    m_dialog = std::make_unique<QProgressDialog>(QString::fromStdString(title) + "...", "Cancel", 0,
                                                 kScale, parent);
    m_dialog->setObjectName("progress");
    m_dialog->setMinimumWidth(320);
    m_dialog->setWindowTitle(QString::fromStdString(title));
    // No other window takes input while it shows; the work's waits hand it theirs.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    MarkWorkWindow(*m_dialog);
    // Shown by the work's own steps (Advance), never by the dialog's timer: that timer would
    // fire inside a box the work raised and cover it with a window modal to the program.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (auto* cancel = m_dialog->findChild<QPushButton*>())
        cancel->setObjectName("cancelButton");
    // Closed otherwise than by its Cancel (its title bar, a signal's sweep of the windows):
    // the work stops all the same, and the window does not come back.
    m_closed = false;
    QObject::connect(m_dialog.get(), &QDialog::finished, [this] { m_closed = true; });
    m_dialog->setValue(0);
    m_sincePump.start();
    m_sinceBegin.start();
}

bool CProgressWindow::Advance(uint64_t done) {
    if (!m_dialog)
        return true;
    const uint64_t scaled =
        m_total == 0 ? kScale : std::min<uint64_t>(done, m_total) * kScale / m_total;
    // Shows the window once the operation has taken a while; a modal window that shows then
    // dispatches events whenever its bar moves.
    if (Stopped())
        return false;
    if (!m_dialog->isVisible() && m_sinceBegin.elapsed() >= kShowAfterMs)
        m_dialog->show();
    m_dialog->setValue(static_cast<int>(scaled));
    if (m_dialog->isVisible() && m_sincePump.elapsed() >= kPumpEveryMs) {
        PumpMessages();
        m_sincePump.restart();
    }
    return !Stopped();
}

bool CProgressWindow::Stopped() const {
    // The work is a wait of the run it belongs to: whatever stops that run stops it too.
    return m_closed || m_dialog->wasCanceled() || WaitMustEnd();
}

void CProgressWindow::End() { m_dialog.reset(); }
