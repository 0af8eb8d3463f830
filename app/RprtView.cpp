/*
 * Draws and prints a line-based report while keeping just the index of the top line, m_first, and
 * asking the document for the lines a window or page needs. Keys, wheel and bar actions go through
 * Scroll, which takes the new top line from Scrolled, sets the bar to match through ScrollPosition
 * and requests a repaint. Document updates and resizes go through UpdateScrollBar, which refits
 * the window size, the top line and the bar's range. Printing takes its layout from LayoutPages
 * and leaves the scroll state alone.
 */
#include "app/RprtView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Up to this many lines the bar maps lines to its scale by multiplying first, which keeps
// short reports exact; longer ones divide first, which cannot overflow.
constexpr uint32_t kExactLimit = 65536;
constexpr int kPrintPointSize = 10;
constexpr int kTextLeft = 3;
constexpr int kTabWidth = 8;
// Measured, never printed: it gives the width of the centred text block.
const char* const kRuler =
    "---------1---------2---------3---------4---------5---------6---------7---------8-";

// Reports are plain text: carriage returns are dropped and tabs expanded.
QString DisplayText(const std::string& line) {
    QString text;
    // The bytes are decoded first, so tab stops count characters and not bytes.
    for (QChar c : QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()))) {
        if (c == '\r')
            continue;
        // A tab fills up to the next multiple of 8: after 3 characters it adds 5 blanks, after 8
        // it adds 8.
        if (c == '\t')
            text += QString(kTabWidth - text.size() % kTabWidth, ' ');
        else
            text += c;
    }
    return text;
}

QFont PrintFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kPrintPointSize);
    return font;
}

} // namespace

CRprtView::CRprtView(CRprtDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName("reportView");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // actionTriggered arrives after the slider position has changed but before the value has, so
    // Scroll can still put its own position in place of the bar's step.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(action); });
    m_document.AddView(this);
    OnUpdate();
}

// The document keeps a plain pointer to the view, so the view must leave its list before it goes;
// the document must outlive the view.
CRprtView::~CRprtView() { m_document.RemoveView(this); }

void CRprtView::OnUpdate() {
    UpdateScrollBar();
    viewport()->update();
}

int CRprtView::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// ---- Scroll arithmetic ---------------------------------------------------------------------

int CRprtView::ScrollPageSize(uint32_t n, int w) {
    if (n == 0)
        return kScrollScale;
    // With 40 lines in the window and 1000 in the report this is 40 * 256 / 1000 = 10. The result
    // is at least 1, so the thumb keeps a size in very long reports, and it passes 256 when the
    // window holds more lines than the report.
    return static_cast<int>(
        std::max<int64_t>(1, static_cast<int64_t>(std::max(w, 0)) * kScrollScale / n));
}

int CRprtView::ScrollPosition(uint32_t f, uint32_t n) {
    if (n == 0)
        return kScrollScale;
    if (n <= kExactLimit)
        return static_cast<int>(static_cast<uint64_t>(f) * kScrollScale / n);
    // For 100000 lines each position stands for 100000 / 256 = 390 lines, so the last line, 99999,
    // gives 256. Above the limit the divisor is at least 256, more than the remainder it drops, so
    // the result stays within the scale.
    return static_cast<int>(f / (n / kScrollScale));
}

uint32_t CRprtView::Scrolled(ScrollAction action, uint32_t f, uint32_t n, int w, int thumb) {
    const auto window = static_cast<uint32_t>(std::max(w, 0));
    const uint32_t lastPage = n > window ? n - window : 0;
    switch (action) {
    case LINE_UP: return f > 0 ? f - 1 : 0;
    // Line and page steps may go on until the last line is at the top of the window; BOTTOM and a
    // thumb dragged past the end stop at the last full window.
    case LINE_DOWN: return f + 1 < n ? f + 1 : f;
    case PAGE_UP: return f >= window ? f - window : 0;
    // The sum is taken in 64 bits so that it cannot wrap. A step past the end leaves the top line
    // where it is: with 100 lines and a window of 40 it goes 0, 40, 80 and stays there.
    case PAGE_DOWN: return static_cast<uint64_t>(f) + window < n ? f + window : f;
    case TOP: return 0;
    case BOTTOM: return lastPage;
    case THUMB_TRACK: {
        // The short-report branch rounds to the nearest line: position 100 of 1000 lines gives
        // (100000 + 128) / 256 = 391, which ScrollPosition maps back to 100.
        const auto p = static_cast<uint64_t>(std::max(thumb, 0));
        const uint64_t line =
            n < kExactLimit ? (p * n + kScrollScale / 2) / kScrollScale : p * (n / kScrollScale);
        return line >= n ? lastPage : static_cast<uint32_t>(line);
    }
    }
    return f;
}

// ---- Scrolling -----------------------------------------------------------------------------

void CRprtView::UpdateScrollBar() {
    m_linesPerWindow = std::max(1, viewport()->height() / LineHeight());
    const uint32_t n = m_document.GetLineCount();
    // The report may have become shorter since the last update, so the top line is pulled back to
    // its last line, or to 0 when it is empty.
    m_first = std::min(m_first, n > 0 ? n - 1 : 0);
    // The bar spans 257 positions of the scale, of which the page covers its share.
    const int page = std::min(ScrollPageSize(n, m_linesPerWindow), kScrollScale + 1);
    QScrollBar* bar = verticalScrollBar();
    m_settingBar = true;
    // For 1000 lines and a window of 40 the page is 10 and the range 0 to 247. A report that fits
    // gets a page of up to 257, which leaves the range at 0 to 0 or close to it.
    bar->setRange(0, kScrollScale + 1 - page);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    // The position can lie beyond the range when the last line is near the top of the window; Qt
    // then holds the bar at its maximum while m_first keeps the real line.
    bar->setValue(ScrollPosition(m_first, n));
    m_settingBar = false;
    bar->setEnabled(n > static_cast<uint32_t>(m_linesPerWindow));
}

void CRprtView::Scroll(ScrollAction action, int thumb) {
    const uint32_t n = m_document.GetLineCount();
    m_first = Scrolled(action, m_first, n, m_linesPerWindow, thumb);
    // The bar shows where the text is, not where its own step would have put it.
    const int position = ScrollPosition(m_first, n);
    QScrollBar* bar = verticalScrollBar();
    // During a drag the thumb stays under the pointer; putting it back to the computed position
    // would pull against the user.
    if (action != THUMB_TRACK && bar->sliderPosition() != position) {
        // Setting the slider can raise an action signal again, which OnBarAction must ignore or it
        // would scroll a second time.
        m_settingBar = true;
        bar->setSliderPosition(position);
        bar->setValue(position);
        m_settingBar = false;
    }
    viewport()->update();
}

void CRprtView::OnBarAction(int action) {
    if (m_settingBar)
        return;
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Scroll(LINE_UP); break;
    case QAbstractSlider::SliderSingleStepAdd: Scroll(LINE_DOWN); break;
    case QAbstractSlider::SliderPageStepSub: Scroll(PAGE_UP); break;
    case QAbstractSlider::SliderPageStepAdd: Scroll(PAGE_DOWN); break;
    case QAbstractSlider::SliderToMinimum: Scroll(TOP); break;
    case QAbstractSlider::SliderToMaximum: Scroll(BOTTOM); break;
    case QAbstractSlider::SliderMove: Scroll(THUMB_TRACK, bar->sliderPosition()); return;
    default: return;
    }
}

// Left empty because the text position comes from m_first, and Scroll and OnUpdate already request
// the repaint.
void CRprtView::scrollContentsBy(int, int) {}

void CRprtView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp: Scroll(PAGE_UP); break;
    case Qt::Key_PageDown: Scroll(PAGE_DOWN); break;
    case Qt::Key_End: Scroll(BOTTOM); break;
    case Qt::Key_Home: Scroll(TOP); break;
    case Qt::Key_Up: Scroll(LINE_UP); break;
    case Qt::Key_Down: Scroll(LINE_DOWN); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void CRprtView::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels and touchpads send parts of a notch, so the remainder is kept for the
    // next event: a delta of 300 scrolls two lines up and leaves 60.
    m_wheel += event->angleDelta().y();
    while (m_wheel >= kWheelStep || m_wheel <= -kWheelStep) {
        Scroll(m_wheel > 0 ? LINE_UP : LINE_DOWN);
        m_wheel += m_wheel > 0 ? -kWheelStep : kWheelStep;
    }
    event->accept();
}

void CRprtView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void CRprtView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const int lineHeight = LineHeight();
    const int ascent = fontMetrics().ascent();
    const std::vector<std::string> lines =
        m_document.GetLines(m_first, static_cast<uint32_t>(m_linesPerWindow));
    // drawText takes the baseline, so the font's ascent is added to the top of the row.
    for (size_t row = 0; row < lines.size(); ++row)
        painter.drawText(kTextLeft, static_cast<int>(row) * lineHeight + ascent,
                         DisplayText(lines[row]));
}

// ---- Printing ------------------------------------------------------------------------------

CRprtView::PrintLayout CRprtView::LayoutPages(int width, int height, int h, int blockWidth,
                                              uint32_t n) {
    PrintLayout layout;
    h = std::max(h, 1);
    // Five lines above the body hold the header, two below it stay blank; a page too small
    // for them still takes one line.
    layout.linesPerPage = std::max(1, (height - 7 * h) / h);
    const auto perPage = static_cast<uint64_t>(layout.linesPerPage);
    // Rounds up, with one page even for an empty report: at 43 lines a page, 100 lines take (100 +
    // 42) / 43 = 3 pages.
    layout.pages = static_cast<int>(std::max<uint64_t>(1, (n + perPage - 1) / perPage));
    layout.margin = std::max(0, (width - blockWidth) / 2);
    return layout;
}

std::string CRprtView::PageHeader(const std::string& title, int page) {
    const std::string pageText = "Page " + std::to_string(page);
    const size_t used = title.size() + pageText.size();
    // "Report" and "Page 12" use 13 characters, so 68 blanks fill the 81 columns. A title too long
    // for that gets no blanks, and the subtraction must not run below zero because size_t is
    // unsigned.
    const size_t blanks = used < kPrintColumns ? kPrintColumns - used : 0;
    return title + std::string(blanks, ' ') + pageText;
}

int CRprtView::PageCount(QPrinter& printer) {
    // Measured against the printer, since its resolution and not the screen's decides how many
    // lines fit.
    const QFontMetrics metrics(PrintFont(), &printer);
    return LayoutPages(printer.width(), printer.height(), metrics.lineSpacing(),
                       metrics.horizontalAdvance(kRuler), m_document.GetLineCount())
        .pages;
}

bool CRprtView::Print(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(PrintFont());
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = std::max(1, metrics.lineSpacing());
    const int ruler = metrics.horizontalAdvance(kRuler);
    const PrintLayout layout =
        LayoutPages(printer.width(), printer.height(), h, ruler, m_document.GetLineCount());
    // A page number of 0 means no range was set. The end is cut to the pages there are, so a range
    // that starts beyond them draws nothing.
    const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), layout.pages) : layout.pages;
    const QString title = QString::fromStdString(m_document.GetTitle());
    for (int page = from; page <= to; ++page) {
        // begin has already opened the first page, so a new one is started just between pages.
        if (page != from)
            printer.newPage();
        painter.drawText(layout.margin, 2 * h + metrics.ascent(),
                         QString::fromStdString(PageHeader(title.toStdString(), page)));
        // With a line height of 20 the header starts at 40, the rule lies at 70 and the body
        // starts at 100, the five lines that LayoutPages sets aside.
        const int rule = 2 * h + (3 * h) / 2;
        painter.drawLine(layout.margin, rule, layout.margin + ruler, rule);
        const std::vector<std::string> lines = m_document.GetLines(
            static_cast<uint32_t>(page - 1) * static_cast<uint32_t>(layout.linesPerPage),
            static_cast<uint32_t>(layout.linesPerPage));
        for (size_t row = 0; row < lines.size(); ++row)
            painter.drawText(layout.margin, (5 + static_cast<int>(row)) * h + metrics.ascent(),
                             DisplayText(lines[row]));
    }
    return painter.end();
}
