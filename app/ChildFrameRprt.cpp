/*
 * Puts a report's view in a window of the workspace and keeps its title in step with the document.
 * The window registers itself with the document when built and withdraws when destroyed, so the
 * document must outlive it. Its sizes are worked out from the view's font.
 */
#include "app/ChildFrameRprt.h"

#include "app/AppMessages.h"
#include "app/RprtView.h"
#include "platform/StringTable.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QStyle>

namespace {
// Wide enough for a printed line; tall enough for a screenful of a comparison.
constexpr int kViewColumns = 82;
constexpr int kViewLines = 24;
// The lines Cascade and Tile leave showing at least, whole.
constexpr int kReportWholeRowLines = 1;
} // namespace

CChildFrameRprt::CChildFrameRprt(CRprtDoc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document) {
    setObjectName("reportWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon::fromTheme("text-x-generic", QIcon(":/pictures/qel.svg")));
    m_view = new CRprtView(document, this);
    setWidget(m_view);
    // SizeFor reads the view's font, so the view must exist by now.
    resize(SizeFor(kViewLines));
    m_document.AddView(this);
    UpdateTitle();
}

QSize CChildFrameRprt::SizeFor(int lines) const {
    const QFontMetrics metrics(m_view->font());
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {kViewColumns * metrics.horizontalAdvance('0') +
                style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frame + 8,
            lines * metrics.lineSpacing() + title + 2 * frame + 4};
}

QSize CChildFrameRprt::WholeRowSize() const { return SizeFor(kReportWholeRowLines); }

void CChildFrameRprt::SetWindowNumber(int number) {
    m_windowNumber = number;
    UpdateTitle();
}

void CChildFrameRprt::UpdateTitle() {
    // A report that could not be written whole says so as long as it is open.
    const std::string mark =
        m_document.IsWhole() ? std::string() : " " + LoadString(IDS_APP_NOT_WRITTEN_WHOLE_MARK);
    // Qt replaces "[*]" with its modified mark. The title is set before setWindowModified, which
    // expects the placeholder to be there. Window 2 of a report gets ":2" after the title.
    setWindowTitle(QString::fromStdString(m_document.GetTitle()) +
                   (m_windowNumber ? QString(":%1").arg(m_windowNumber) : QString()) +
                   QString::fromStdString(mark) + (m_document.IsModified() ? "[*]" : ""));
    setWindowModified(m_document.IsModified());
}

void CChildFrameRprt::closeEvent(QCloseEvent* event) {
    // With no canClose set, the window closes unasked. An accepted close also deletes it, because
    // of WA_DeleteOnClose.
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

CChildFrameRprt::~CChildFrameRprt() {
    // Withdrawn first, so the document keeps no pointer to a window being destroyed.
    m_document.RemoveView(this);
    delete m_view;
    m_view = nullptr;
}
