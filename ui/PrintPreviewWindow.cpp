/*
 * Shows a document in a dialog by drawing just the current page into Qt's preview widget. The page
 * actions and the page box go through ShowPage, which sets m_current and asks the widget for a new
 * preview; the widget answers with paintRequested, and DrawShownPage then prints the page that
 * m_current names. The widget and the callbacks share the caller's printer, so DrawShownPage puts
 * the page range back after drawing. Recount sets m_pages, the upper bound ShowPage relies on.
 */
#include "ui/PrintPreviewWindow.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace {
// Room for the page and the toolbar on a usual screen.
constexpr int kWidth = 920;
constexpr int kHeight = 880;
} // namespace

CPrintPreviewWindow::CPrintPreviewWindow(QPrinter& printer, QWidget* parent, Print print,
                                         Pages pages, PrintAll printAll)
    : QDialog(parent), m_printer(printer), m_print(std::move(print)),
      m_countPages(std::move(pages)), m_printAll(std::move(printAll)) {
    setObjectName("printPreview");
    setWindowTitle("Print Preview");
    auto* bar = new QToolBar(this);
    bar->setObjectName("previewBar");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* first = AddAction("firstPage", "go-first", "First", QKeySequence(Qt::Key_Home));
    QAction* previous =
        AddAction("previousPage", "go-previous", "Previous", QKeySequence(Qt::Key_PageUp));
    bar->addAction(first);
    bar->addAction(previous);
    m_page = new QSpinBox(bar);
    m_page->setObjectName("pageNumber");
    // With tracking on, typing 120 would report 1, 12 and 120 in turn and draw a page for each;
    // without it the value comes once, on Enter or when the box loses focus.
    m_page->setKeyboardTracking(false);
    bar->addWidget(new QLabel(" Page ", bar));
    bar->addWidget(m_page);
    m_of = new QLabel(bar);
    m_of->setObjectName("pageCount");
    bar->addWidget(m_of);
    QAction* next = AddAction("nextPage", "go-next", "Next", QKeySequence(Qt::Key_PageDown));
    QAction* last = AddAction("lastPage", "go-last", "Last", QKeySequence(Qt::Key_End));
    bar->addAction(next);
    bar->addAction(last);
    bar->addSeparator();
    QAction* width = AddAction("fitWidth", "zoom-fit-width", "Fit Width", QKeySequence());
    QAction* whole = AddAction("fitPage", "zoom-fit-best", "Fit Page", QKeySequence());
    bar->addAction(width);
    bar->addAction(whole);
    bar->addSeparator();
    QAction* printAction = AddAction("print", "document-print", "Print", QKeySequence::Print);
    QAction* close = AddAction("close", "window-close", "Close", QKeySequence());
    bar->addAction(printAction);
    bar->addAction(close);

    // The widget draws with the caller's printer and does not own it, so the printer has to
    // outlive this dialog.
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName("previewPage");
    // One page at a time: the widget holds only what was drawn for it.
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitInView();
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            &CPrintPreviewWindow::DrawShownPage);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view, 1);
    resize(kWidth, kHeight);

    connect(first, &QAction::triggered, this, [this] { ShowPage(1); });
    connect(previous, &QAction::triggered, this,
            [this] { ShowPage(m_current > 1 ? m_current - 1 : 1); });
    // On the last page this asks for one page too many; ShowPage clamps it, finds the page
    // unchanged and draws nothing.
    connect(next, &QAction::triggered, this, [this] { ShowPage(m_current + 1); });
    connect(last, &QAction::triggered, this, [this] { ShowPage(m_pages); });
    // A negative int would become a huge uint64_t and land on the last page, so the value is held
    // at 1 or above before the cast.
    connect(m_page, &QSpinBox::valueChanged, this,
            [this](int page) { ShowPage(static_cast<uint64_t>(std::max(page, 1))); });
    connect(width, &QAction::triggered, m_view, &QPrintPreviewWidget::fitToWidth);
    connect(whole, &QAction::triggered, m_view, &QPrintPreviewWidget::fitInView);
    // As the Print command: the preview has done its work once the document is printed.
    connect(printAction, &QAction::triggered, this, [this] {
        m_printAll(m_printer);
        accept();
    });
    connect(close, &QAction::triggered, this, &QDialog::reject);
    // Needs m_page and m_of, so it comes after the toolbar is built.
    Recount();
}

QAction* CPrintPreviewWindow::AddAction(const char* name, const char* icon, const QString& text,
                                        const QKeySequence& key) {
    auto* action = new QAction(QIcon::fromTheme(icon), text, this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    // Adding the action to the dialog as well as to the toolbar ties its shortcut to the window,
    // so the key does not depend on the toolbar being visible.
    addAction(action);
    return action;
}

void CPrintPreviewWindow::Recount() {
    // A count of 0 becomes 1, which keeps the range 1 to m_pages valid for the clamp in ShowPage
    // and for the page box.
    m_pages = std::max<uint64_t>(m_countPages(m_printer), 1);
    // QSpinBox holds an int, so the box stops at INT_MAX while m_pages keeps the full count for
    // the label and for page turning.
    const int top = static_cast<int>(std::min<uint64_t>(m_pages, INT_MAX));
    // setRange and setValue can emit valueChanged, which would lead back into ShowPage in the
    // middle of the recount.
    const QSignalBlocker quiet(m_page);
    m_page->setRange(1, top);
    m_of->setText(QString(" of %1 ").arg(m_pages));
    m_current = std::min(m_current, m_pages);
    m_page->setValue(static_cast<int>(m_current));
}

// Accepts numbers outside the document: with 12 pages, 0 shows page 1 and 13 shows page 12. Asking
// for the page already shown does not redraw it.
void CPrintPreviewWindow::ShowPage(uint64_t page) {
    page = std::clamp<uint64_t>(page, 1, m_pages);
    if (page != m_current) {
        m_current = page;
        // The box follows turns made by the buttons. Were its signal let through, ShowPage would
        // be entered again, and past INT_MAX the box's smaller number would pull the page back.
        const QSignalBlocker quiet(m_page);
        m_page->setValue(static_cast<int>(std::min<uint64_t>(page, INT_MAX)));
        // This leads to DrawShownPage, which reads m_current, so the new page must be stored
        // before the call.
        m_view->updatePreview();
    }
}

void CPrintPreviewWindow::DrawShownPage(QPrinter* printer) {
    // The page shown alone, drawn on the preview's own engine; the printer's range for the
    // document's Print stays as the user set it.
    const QPrinter::PrintRange range = printer->printRange();
    const int from = printer->fromPage();
    const int to = printer->toPage();
    const int page = static_cast<int>(std::min<uint64_t>(m_current, INT_MAX));
    // The print callback prints what the range names, so a range from 7 to 7 makes it draw page 7
    // alone.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(page, page);
    m_print(*printer);
    ++m_drawn;
    printer->setFromTo(from, to);
    printer->setPrintRange(range);
}
