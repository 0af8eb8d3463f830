#pragma once
// The window of a text report.

#include "app/RprtDoc.h"

#include <QMdiSubWindow>

#include <functional>

class CRprtView;

// Its title follows the document as the document changes (a report appended to, one that
// could not be written whole).
class CChildFrameRprt : public QMdiSubWindow, public IRprtView {
    Q_OBJECT
public:
    // The view goes first: it must never outlive the document it shows.
    ~CChildFrameRprt() override;
    explicit CChildFrameRprt(CRprtDoc& document, QWidget* parent = nullptr);
    CRprtDoc& GetDocument() { return m_document; }
    CRprtView* GetView() { return m_view; }
    // Asked before the window closes: false keeps it open (the user cancelled a save).
    std::function<bool()> canClose;
    // The title follows the document's; with several windows on one document each title
    // ends with the window's number (0: the only window).
    void UpdateTitle();
    void OnUpdate() override { UpdateTitle(); }
    void SetWindowNumber(int number);
    // The smallest the window may be made by Cascade and Tile: a whole printed line.
    QSize WholeRowSize() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's size for that many lines of whole printed width.
    QSize SizeFor(int lines) const;

    CRprtDoc& m_document;
    CRprtView* m_view = nullptr;
    int m_windowNumber = 0;
};
