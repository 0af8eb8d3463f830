#include "view/ui/ProgressWindow.h"

#include <QProgressDialog>
#include <QPushButton>

namespace {
// The bar's steps, whatever the operation counts.
constexpr int kScale = 1000;
// An operation shorter than this shows no window.
constexpr int kShowAfterMs = 500;
} // namespace

CProgressWindow::CProgressWindow(QWidget* parent) : m_parent(parent) {}

CProgressWindow::~CProgressWindow() = default;

void CProgressWindow::Begin(const std::string& title, uint64_t total) {
    m_total = total;
    m_dialog = std::make_unique<QProgressDialog>(QString::fromStdString(title) + "...", "Cancel", 0,
                                                 kScale, m_parent);
    m_dialog->setObjectName("progress");
    m_dialog->setMinimumWidth(320);
    m_dialog->setWindowTitle(QString::fromStdString(title));
    // No other window takes input while it shows (it dispatches events between steps).
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (auto* cancel = m_dialog->findChild<QPushButton*>())
        cancel->setObjectName("cancelButton");
    m_dialog->setValue(0);
}

bool CProgressWindow::Advance(uint64_t done) {
    if (!m_dialog)
        return true;
    const uint64_t scaled =
        m_total == 0 ? kScale : std::min<uint64_t>(done, m_total) * kScale / m_total;
    // Shows the window once the operation has taken a while, and then takes the user's clicks.
    m_dialog->setValue(static_cast<int>(scaled));
    return !m_dialog->wasCanceled();
}

void CProgressWindow::End() { m_dialog.reset(); }
