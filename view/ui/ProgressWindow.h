#pragma once
// The progress of long work as a window: it appears once the work has run a moment, keeps the
// program's other windows from taking input while it shows, and its Cancel button stops the
// work at its next step. It appears only as the work goes on, never from under a box the work
// raised meanwhile (a write that failed): such a box can always be answered.

#include "platform/Progress.h"

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;
class QWidget;

class CProgressWindow : public IProgress {
public:
    // The window stands above this one; without one, above the window active when work begins.
    explicit CProgressWindow(QWidget* parent);
    ~CProgressWindow() override;

    void Begin(const std::string& title, uint64_t total) override;
    bool Advance(uint64_t done) override;
    void End() override;

    // The window while an operation runs (shown or not yet); null between operations.
    QProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    // Cancel was pressed, or the window was closed.
    bool Stopped() const;

    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    uint64_t m_total = 0;
    bool m_closed = false;
    // Since the window last dispatched events.
    QElapsedTimer m_sincePump;
    // Since the work began.
    QElapsedTimer m_sinceBegin;
};
