#include "view/ui/ProgressWindow.h"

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
    // No other window takes input while it shows (it dispatches events between steps).
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Shown by the work's own steps (Advance), never by the dialog's timer: that timer would
    // fire inside a box the work raised and cover it with a window modal to the program.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (auto* cancel = m_dialog->findChild<QPushButton*>())
        cancel->setObjectName("cancelButton");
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
    if (!m_dialog->isVisible() && m_sinceBegin.elapsed() >= kShowAfterMs)
        m_dialog->show();
    m_dialog->setValue(static_cast<int>(scaled));
    if (m_dialog->isVisible() && m_sincePump.elapsed() >= kPumpEveryMs) {
        QCoreApplication::processEvents();
        m_sincePump.restart();
    }
    return !m_dialog->wasCanceled();
}

void CProgressWindow::End() { m_dialog.reset(); }
