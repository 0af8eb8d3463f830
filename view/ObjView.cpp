/*
 * Shows an object document as a dump, fuse rows, text or a descriptive page, and turns keys,
 * mouse, wheel and scroll bar into calls on the model. The model holds the caret, block, mode and
 * scroll position; as a rule a handler changes it and then calls Redraw, which updates the
 * metrics, scroll bar and frame and asks for a paint. Window, print and preview share Render,
 * which draws into the area a Page describes. What a paint finds that may open a box or reload the
 * file waits for a zero timer, so that it runs after the painting.
 */
#include "view/ObjView.h"

#include "buffer/FileParams.h"
#include "platform/Progress.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "ui/FilePrinting.h"
#include "view/AddrRangeDlg.h"
#include "view/ObjViewCommands.h"
#include "view/ViewPrint.h"
#include "view/ui/AddrRangeWindow.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using ViewGeometry::MoveKey;
using ViewScroll::Request;
using ViewText::Rgb;
using ViewText::Style;
using ViewText::StyledLine;

namespace {

enum : uint32_t { IDS_NOTHING_TO_DISPLAY = 445, IDS_BYTES_UNSHOWN = 60735 };

constexpr int kScreenPoints = 9;
constexpr int kPrinterPoints = 10;
constexpr int kDragPeriodMs = 100;
// One past the highest 32-bit address, kept in 64 bits so that sums near the top can be compared
// without wrapping.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

QColor ToQColor(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

struct KeyMove {
    int key;
    MoveKey move;
};

constexpr KeyMove kMoveKeys[] = {
    {Qt::Key_PageUp, MoveKey::PageUp}, {Qt::Key_PageDown, MoveKey::PageDown},
    {Qt::Key_End, MoveKey::End},       {Qt::Key_Home, MoveKey::Home},
    {Qt::Key_Left, MoveKey::Left},     {Qt::Key_Right, MoveKey::Right},
    {Qt::Key_Up, MoveKey::Up},         {Qt::Key_Down, MoveKey::Down},
};

struct SliderRequest {
    int action;
    Request request;
};

// OnScrollAction looks actions up here; one that is missing from the table does nothing.
constexpr SliderRequest kSliderRequests[] = {
    {QAbstractSlider::SliderSingleStepSub, Request::LineUp},
    {QAbstractSlider::SliderSingleStepAdd, Request::LineDown},
    {QAbstractSlider::SliderPageStepSub, Request::PageUp},
    {QAbstractSlider::SliderPageStepAdd, Request::PageDown},
    {QAbstractSlider::SliderToMinimum, Request::Top},
    {QAbstractSlider::SliderToMaximum, Request::Bottom},
    {QAbstractSlider::SliderMove, Request::ThumbTrack},
};

// The font before any adjustment of its spacing. Printing uses it as it is, while FixedFont fits
// it to whole pixels for the window. Kerning is off so that a character's width does not depend on
// its neighbour.
QFont PlainFixedFont(int pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    return font;
}

} // namespace

// One area to draw into: the window, or a printed page.
struct CObjView::Page {
    qreal left = 0;
    qreal top = 0;
    qreal charWidth = 8;
    qreal lineHeight = 16;
    qreal ascent = 12;
    qreal width = 0;
    qreal height = 0;
    // Rows of data to draw; a dump puts its header row above them and so takes one row more.
    int lines = 0;
    uint32_t firstAddress = 0;
    // 1 is the document's contents, 2 the description, 3 the E-field text and 4 the header text.
    int mode = 1;
    bool printing = false;
    // A page of Print Preview: what cannot be shown is said where it would be, as on screen.
    bool preview = false;
    // DrawLine paints a cell's background only where it differs from this. Printing leaves it
    // white, so plain cells put nothing on the paper.
    Rgb background{255, 255, 255};
    bool editMode = false;
};

// Measures the font once and keeps whole-pixel cell sizes. Painting places rows and columns with
// them, and UpdateMetrics gives the same sizes to the model, so both work on one grid.
CObjView::CObjView(CObjDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(document) {
    setObjectName("objectView");
    setFocusPolicy(Qt::StrongFocus);
    m_font = FixedFont(kScreenPoints);
    const QFontMetricsF metrics(m_font);
    m_charWidth = std::max(1, qRound(metrics.horizontalAdvance(QString(10, '0')) / 10));
    m_lineHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_ascent = qRound(metrics.ascent());
    // Qt no longer clears the viewport before a paint, so Paint has to fill the whole rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered reports what the user did to the bar, not just a new value, so the model can
    // work out the new top line itself.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &CObjView::OnScrollAction);
    m_dragTimer.setInterval(kDragPeriodMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &CObjView::OnDragTimer);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        viewport()->update();
    });
    m_model.AttachView(this);
    UpdateMetrics();
    m_commands = std::make_unique<CObjViewCommands>(*this);
}

// Undoes the constructor's AttachView while the view's members still exist.
CObjView::~CObjView() { m_model.DetachView(this); }

QFont CObjView::FixedFont(int pointSize, QPaintDevice* device) {
    QFont font = PlainFixedFont(pointSize);
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const qreal advance = metrics.horizontalAdvance(QString(10, '0')) / 10;
    // Whole pixels between characters, so that text drawn in runs keeps to the columns.
    const qreal whole = std::max<qreal>(1, std::round(advance));
    // An advance of 7.2 rounds to 7 and gives a spacing of -0.2, so column 70 starts at 490 rather
    // than 504, just where DrawLine puts it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    return font;
}

// ---- Refreshing --------------------------------------------------------------------------------

void CObjView::OnUpdate() {
    m_model.ResetTop();
    Redraw();
}

void CObjView::SetDisplayMode(int mode) {
    // The reader sets the mode while it parses: the view reads the buffer only afterwards.
    m_model.SetMode(mode);
    // Several mode changes before the event loop runs again share one redraw.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        Redraw();
    });
}

void CObjView::UpdateMetrics() {
    m_model.SetMetrics(m_charWidth, m_lineHeight, viewport()->width(), viewport()->height());
}

void CObjView::Redraw() {
    // The metrics go to the model first, because the scroll bar below takes its visible rows and
    // position from there.
    UpdateMetrics();
    UpdateScrollBar();
    viewport()->setCursor(m_model.EditMode() ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (onFrameState)
        onFrameState(FrameState());
    // The caret starts a new blink in its visible phase, so it can be seen right after a key or
    // click.
    RestartBlink();
    viewport()->update();
}

void CObjView::UpdateScrollBar() {
    // The other modes draw their text from the top and do not scroll.
    setVerticalScrollBarPolicy(m_model.Mode() == 1 ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = verticalScrollBar();
    const int page = ViewScroll::PageSize(m_model.VisibleRows(), m_model.LineCount());
    const int maximum = ViewScroll::MaxPosition(page);
    // Changing the range or value sends signals that the scroll area answers. They are blocked so
    // that an update made here does not come back as a scroll.
    const QSignalBlocker quiet(bar);
    // The range comes before the value, which the bar would otherwise clamp to its old maximum.
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(m_model.ScrollPosition());
    // A document that fits shows a disabled bar rather than none.
    bar->setEnabled(maximum > 0);
}

// Collects what the frame around the view shows: pane texts, mode buttons, the edit button and the
// title. Nothing is kept here, so the frame has to be told again after each change that affects
// it.
ObjFrameState CObjView::FrameState() {
    const CObjViewModel::FileFacts facts = m_model.Facts();
    ViewPanes::PaneInput in;
    in.hasData = m_model.ReadRange();
    in.layout = m_model.Layout();
    in.readerFormat = m_model.ReaderFormat();
    in.formatVariant = facts.formatVariant;
    in.fuseChecksum = facts.fuseChecksum;
    in.high = m_model.High();
    in.textLines = in.hasData && m_model.IsText() ? m_model.TextIndex().LineCount() : 0;
    in.caret = m_model.GetCaret().address;
    in.formatName = LoadString(CFileParams::GetFormatNameId(in.readerFormat));
    ObjFrameState state;
    state.panes = ViewPanes::PaneTexts(in);
    state.buttons =
        ViewPanes::ModeButtons(in.readerFormat, facts.eBits, facts.userSigBits, m_model.Mode());
    state.editShown = ViewPanes::EditButtonShown(in.readerFormat);
    state.editChecked = m_model.EditMode();
    state.title = ViewPanes::TitleWithMark(m_model.Title(), m_model.IsModified());
    return state;
}

// ---- Drawing -----------------------------------------------------------------------------------

void CObjView::paintEvent(QPaintEvent*) {
    // A repaint raises no box (one would run the program's events inside the painting): a
    // page it cannot bring in is said where its bytes would be, the rest once it is over.
    const CObjViewModel::PaintEnd end = m_model.PaintQuietly([this] { Paint(); });
    // The message is copied into the lambda because end no longer exists when the timer fires.
    if (!end.held.empty())
        QTimer::singleShot(0, this, [held = end.held] { ErrorBoxFormatted(held); });
    // Pages that could not come from the window's version: the window follows its file, once
    // the painting is over.
    if (end.versionLost)
        LookAtFileOnDisk();
}

void CObjView::Paint() {
    QPainter painter(viewport());
    const Rgb background =
        ViewText::FromBgr(CFileParams::GetFormatBkColour(m_model.ReaderFormat()));
    painter.fillRect(viewport()->rect(), ToQColor(background));
    painter.setFont(m_font);
    Page page;
    page.left = ViewGeometry::kLeftMargin;
    page.charWidth = m_charWidth;
    page.lineHeight = m_lineHeight;
    page.ascent = m_ascent;
    page.width = viewport()->width();
    page.height = viewport()->height();
    // One row beyond the visible count, so that a row only partly inside the window is drawn too.
    page.lines = m_model.VisibleRows() + 1;
    page.firstAddress = m_model.TopAddress();
    page.mode = m_model.Mode();
    page.background = background;
    page.editMode = m_model.EditMode();
    Render(painter, page);
    // The caret inverts what is already on the screen, so it has to come after the contents.
    DrawCaret(painter);
}

void CObjView::Render(QPainter& painter, const Page& page) {
    // The description needs none of the document's bytes, so it comes before the range check and
    // is drawn even for a document without data.
    if (page.mode == 2) {
        DrawTextPage(painter, page, m_model.Description());
        return;
    }
    if (!m_model.ReadRange()) {
        // Without data, printed pages and modes 3 and 4 stay empty; only mode 1 on the screen says
        // why.
        if (page.mode == 1 && !page.printing) {
            const std::string why = m_model.UnshownWhy();
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, page.height / 2, page.width, page.lineHeight * 2),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             QString::fromStdString(
                                 why.empty()
                                     ? LoadString(IDS_NOTHING_TO_DISPLAY)
                                     : Format(LoadString(IDS_BYTES_UNSHOWN).c_str(), why.c_str())));
        }
        return;
    }
    switch (page.mode) {
    case 1:
        switch (m_model.Layout()) {
        case ViewLayout::Fuses: DrawFuseRows(painter, page); break;
        case ViewLayout::JamText: DrawText(painter, page); break;
        default: DrawDump(painter, page); break;
        }
        break;
    case 3: DrawTextPage(painter, page, m_model.EFieldText()); break;
    case 4: DrawTextPage(painter, page, m_model.HeaderText()); break;
    default: break;
    }
}

// Draws a line as runs of equal style, so that one call covers many cells. Three grey cells, two
// blank ones and five of another style take two text calls, at columns 0 and 5. Every character
// needs its entry in styles.
void CObjView::DrawLine(QPainter& painter, const Page& page, int row, const StyledLine& line) {
    const qreal y = page.top + row * page.lineHeight;
    const size_t n = line.text.size();
    for (size_t i = 0; i < n;) {
        size_t j = i;
        // The run takes in at least cell i itself, so j ends beyond i and the outer loop moves on.
        while (j < n && line.styles[j] == line.styles[i])
            ++j;
        if (line.styles[i] != Style::Blank) {
            const ViewText::Colours colours =
                ViewText::ColoursOf(line.styles[i], page.editMode, page.background);
            const qreal x = page.left + static_cast<qreal>(i) * page.charWidth;
            if (!(colours.back == page.background))
                painter.fillRect(
                    QRectF(x, y, static_cast<qreal>(j - i) * page.charWidth, page.lineHeight),
                    ToQColor(colours.back));
            painter.setPen(ToQColor(colours.text));
            // drawText wants the baseline, hence the ascent. Latin-1 makes one character of each
            // byte, which keeps the text on its columns.
            painter.drawText(QPointF(x, y + page.ascent),
                             QString::fromLatin1(line.text.data() + i, static_cast<int>(j - i)));
        }
        i = j;
    }
}

// Draws all lines from the top of the area and does not look at page.lines. The text is read as
// UTF-8, unlike the dump, whose bytes are Latin-1.
void CObjView::DrawTextPage(QPainter& painter, const Page& page, const std::string& text) {
    painter.setPen(Qt::black);
    int row = 0;
    for (const std::string& line : ViewText::PageLines(text))
        painter.drawText(QPointF(page.left, page.top + row++ * page.lineHeight + page.ascent),
                         QString::fromUtf8(line.data(), static_cast<int>(line.size())));
}

void CObjView::DrawDump(QPainter& painter, const Page& page) {
    const ViewLayout layout = m_model.Layout();
    const uint32_t high = m_model.High();
    StyledLine header;
    header.Put(0, ViewText::DumpHeader(layout), Style::Grey);
    DrawLine(painter, page, 0, header);
    // The bytes of the lines drawn, the last element whole.
    const uint64_t first = page.firstAddress;
    // With four-byte elements and a high address of 0x102, the element at 0x100 is fetched up to
    // 0x103. The cap keeps the end inside the 32-bit address space.
    const uint64_t last = std::min<uint64_t>(uint64_t{ViewGeometry::AlignToElement(high, layout)} +
                                                 ViewGeometry::ElementSize(layout) - 1,
                                             kAddressSpace - 1);
    // This also keeps last - first below from wrapping.
    if (first > high)
        return;
    ViewText::ShownBytes shown;
    // Each row covers 16 bytes; the request is cut to what is left up to the last element.
    if (!m_model.FetchBytes(page.firstAddress,
                            std::min<uint64_t>(uint64_t(page.lines) * 16, last - first + 1),
                            shown)) {
        // A print takes every page from the window's version, or stops.
        if (page.printing && !page.preview) {
            // A text in m_unprinted is the sign for PrintDocument to give up the whole print after
            // this page.
            m_unprinted = m_model.UnprintedText(page.firstAddress);
            return;
        }
        if (const std::string why = m_model.UnshownWhy(); !why.empty()) {
            painter.setPen(Qt::black);
            painter.drawText(
                QRectF(page.left, page.top + page.lineHeight, page.width - page.left,
                       page.lineHeight * 3),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                QString::fromStdString(Format(LoadString(IDS_BYTES_UNSHOWN).c_str(), why.c_str())));
        }
        return;
    }
    const ViewText::Selection block = m_model.Block();
    for (int n = 0; n < page.lines; ++n) {
        // In 64 bits the row after 0xFFFFFFF0 is 0x100000000, which is above high and ends the
        // loop; in 32 bits it would wrap to 0 and go on.
        const uint64_t address = first + uint64_t(n) * 16;
        if (address > high)
            break;
        // Row 0 holds the header, so data row n goes one lower.
        DrawLine(painter, page, n + 1,
                 ViewText::DumpLine(layout, static_cast<uint32_t>(address), high, shown, block));
    }
}

// A row shows 32 fuses, packed into four bytes. Addresses here count fuses, which is why the byte
// address for the message is the first one divided by 8.
void CObjView::DrawFuseRows(QPainter& painter, const Page& page) {
    const uint32_t high = m_model.High();
    std::vector<uint8_t> bytes;
    if (!m_model.FetchFuseBytes(page.firstAddress, static_cast<uint64_t>(page.lines), bytes)) {
        if (page.printing && !page.preview)
            m_unprinted = m_model.UnprintedText(page.firstAddress / 8);
        return;
    }
    const ViewText::Selection block = m_model.Block();
    for (int r = 0; r < page.lines; ++r) {
        const uint64_t fuse = uint64_t{page.firstAddress} + uint64_t(r) * 32;
        if (fuse > high)
            break;
        // Row 2 takes bytes 8 to 11; those beyond the fetched data stay 0.
        std::array<uint8_t, 4> row{};
        for (size_t k = 0; k < row.size(); ++k)
            if (size_t at = size_t(r) * 4 + k; at < bytes.size())
                row[k] = bytes[at];
        DrawLine(painter, page, r,
                 ViewText::FuseRow(static_cast<uint32_t>(fuse), high, row, block));
    }
}

void CObjView::DrawText(QPainter& painter, const Page& page) {
    uint64_t length = 0;
    const uint8_t* text = m_model.TextData(&length);
    const uint64_t offset = page.firstAddress;
    if (!text || offset >= length)
        return;
    // High is the last address shown, so with a high of 99 and an offset of 90 at most 10 bytes
    // are drawn.
    const uint64_t available = std::min(length - offset, uint64_t{m_model.High()} - offset + 1);
    painter.setPen(Qt::black);
    int row = 0;
    for (const std::string& line :
         ViewText::TextLines(text + offset, available, static_cast<size_t>(page.lines)))
        painter.drawText(QPointF(page.left, page.top + row++ * page.lineHeight + page.ascent),
                         QString::fromLatin1(line.data(), static_cast<int>(line.size())));
}

void CObjView::DrawCaret(QPainter& painter) {
    if (!hasFocus() || !m_blinkOn || !m_model.IsCaretShown())
        return;
    const ViewGeometry::Cell cell = m_model.CaretCell();
    const QRect caret(ViewGeometry::kLeftMargin + cell.column * m_charWidth,
                      cell.row * m_lineHeight, m_charWidth, m_lineHeight);
    // Difference against white turns each colour channel c into 255 - c, so white becomes black
    // and the character under the caret stays readable. The normal mode is put back for whatever
    // is drawn next.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(caret, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CObjView::RestartBlink() {
    m_blinkOn = true;
    // The flash time covers one visible and one hidden phase, so 1000 ms gives a period of 500.
    // Where the system does not blink its cursor, the timer is not started here.
    const int period = QApplication::cursorFlashTime() / 2;
    if (period > 0)
        m_blinkTimer.start(period);
}

// ---- Frame controls and commands ---------------------------------------------------------------

void CObjView::OnDisplayModeButton(int mode) {
    if (mode != m_model.Mode())
        m_model.SetMode(mode);
    setFocus();
    Redraw();
}

void CObjView::OnEditButton(bool checked) {
    m_model.SetEditMode(checked);
    setFocus();
    Redraw();
}

// Calls ToggleColumn and leaves edit mode as it is; that is switched in OnEditButton.
void CObjView::OnEditToggleEditMode() {
    m_model.ToggleColumn();
    Redraw();
}

void CObjView::OnEditDefineBlock() {
    CAddrRangeDlg range(m_model.MaxElement(), m_model.IsFuseMap());
    uint32_t from = 0, to = 0;
    // The dialog counts in elements, not bytes, so the current block is converted before it is
    // offered as the range. Cancelling leaves the block as it was.
    m_model.BlockInElements(from, to);
    range.SetRange(from, to);
    CAddrRangeWindow window(range, this);
    if (window.exec() == QDialog::Accepted)
        m_model.DefineBlock(range.GetFrom(), range.GetTo());
    Redraw();
}

void CObjView::OnEditSelectAll() {
    m_model.SelectAll();
    Redraw();
}

void CObjView::OnEditAddPage() {
    m_model.AddPage();
    Redraw();
}

void CObjView::OnEditKillBlock() {
    m_model.KillBlock();
    Redraw();
}

void CObjView::OnEditUndo() {
    m_model.Undo();
    Redraw();
}

// Only checks here and queues the rest, because the callers are in the middle of a paint or focus
// event, where a reload should not run.
void CObjView::LookAtFileOnDisk() {
    if (m_model.FileChangedOnDisk())
        QTimer::singleShot(0, this, &CObjView::OnFileChanged);
}

void CObjView::OnFileChanged() {
    // Under a report, a progress or a box the window's bytes may be on their way somewhere:
    // it follows its file once it comes forward again.
    if (QApplication::activeModalWidget())
        return;
    m_model.FollowFile();
}

void CObjView::OnFileReloaded() {
    m_model.ForgetOldContents();
    Redraw();
}

// ---- Printing ----------------------------------------------------------------------------------

int CObjView::PrintLinesPerPage(QPrinter& printer) const {
    // Font, device and rounding have to match those in PrintDocument, or the page count would not
    // fit the pages drawn.
    const QFontMetricsF metrics(PlainFixedFont(kPrinterPoints), &printer);
    return ViewPrint::LinesPerPage(printer.height(),
                                   static_cast<int>(std::ceil(metrics.lineSpacing())));
}

// Returns the page count of the whole document, even when a page range printed fewer, and 0 when
// nothing is to be kept. Print then reads m_printStopped to tell a print that was stopped from one
// that failed.
uint64_t CObjView::PrintDocument(QPrinter& printer, bool preview) {
    // A print takes the window as its file is now, every page of one version; the preview
    // follows the file as it opens, and draws where it cannot show bytes why.
    m_unprinted.clear();
    m_printStopped = false;
    if (!preview && !m_model.ReadyToPrint()) {
        m_printStopped = true;
        return 0;
    }
    QPainter painter;
    // m_printStopped is still false here, so Print reports a failure.
    if (!painter.begin(&printer))
        return 0;
    const QFont font = PlainFixedFont(kPrinterPoints);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = std::ceil(metrics.lineSpacing());
    const qreal rulerWidth = metrics.horizontalAdvance(QString::fromLatin1(ViewPrint::Ruler()));
    const int linesPerPage = PrintLinesPerPage(printer);
    const uint64_t lines = m_model.LineCount();
    const uint64_t pages = ViewPrint::PageCount(lines, linesPerPage);
    // Centres the listing by the width of its ruler; one wider than the paper starts at the left
    // edge.
    const qreal left = std::max<qreal>(0, (printer.width() - rulerWidth) / 2);
    uint64_t from = 1, to = pages;
    // A first page of 0 means that no range was set. In a document of 10 pages, a range of 3 to 99
    // prints 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = static_cast<uint64_t>(printer.fromPage());
        to = std::min<uint64_t>(pages, static_cast<uint64_t>(std::max(printer.toPage(), 1)));
    }
    const uint32_t perLine = ViewGeometry::AddressesPerLine(m_model.Layout());
    // Many pages (a large file printed whole) show how far the printing has come, and stop
    // where the user asks: a printer is told to drop what it had, a file is not kept.
    CProgressRun run(preview ? nullptr : ProgressService(), "Printing", to - from + 1, 1);
    for (uint64_t p = from; p <= to; ++p) {
        // At returns false when the user asks to stop.
        if (!run.At(p - from)) {
            m_printStopped = true;
            printer.abort();
            return 0;
        }
        // The printer begins with a page already open, so a new one is needed only between pages.
        if (p > from)
            printer.newPage();
        painter.setPen(Qt::black);
        const std::string header = ViewPrint::PageHeader(m_model.PathName(), m_model.Title(), p);
        // Positions count in line heights: the header text sits at 2, the rule at 3.5 and the body
        // starts at 5.
        painter.drawText(QPointF(left, 2 * lineHeight + metrics.ascent()),
                         QString::fromStdString(header));
        painter.drawLine(QPointF(left, 3.5 * lineHeight),
                         QPointF(left + rulerWidth, 3.5 * lineHeight));
        Page page;
        page.left = left;
        page.top = 5 * lineHeight;
        // The ruler's width is shared out among the columns without rounding to whole pixels, so
        // the cells end where the rule above them does.
        page.charWidth = rulerWidth / ViewPrint::kPageColumns;
        page.lineHeight = lineHeight;
        page.ascent = metrics.ascent();
        page.width = printer.width();
        page.height = printer.height();
        // One line is left for the header row of a dump.
        page.lines = linesPerPage - 1;
        page.printing = true;
        page.preview = preview;
        page.editMode = m_model.EditMode();
        // Page 1 carries the description and makes no use of the address worked out below; the
        // listing follows from page 2.
        page.mode = p == 1 ? 2 : 1;
        const uint64_t line = ViewPrint::FirstLineOfPage(p, linesPerPage);
        const uint64_t address =
            m_model.IsText() ? m_model.TextIndex().LineOffset(line) : line * perLine;
        // Without the cap, an address beyond 32 bits would wrap in the cast and print bytes from
        // the start of the document.
        page.firstAddress = static_cast<uint32_t>(std::min<uint64_t>(address, kAddressSpace - 1));
        Render(painter, page);
        // A page whose bytes could not be had: no listing with lines missing is kept.
        if (!m_unprinted.empty()) {
            run.End();
            m_printStopped = true;
            printer.abort();
            ErrorBoxFormatted(m_unprinted);
            return 0;
        }
    }
    // A printer that fails at the very end also gives 0, and Print reports it as failed.
    return painter.end() ? pages : 0;
}

PrintEnd CObjView::Print(QPrinter& printer) {
    if (PrintDocument(printer) > 0)
        return PrintEnd::Printed;
    return m_printStopped ? PrintEnd::Stopped : PrintEnd::Failed;
}

void CObjView::OnFilePrint(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintKeepingTheOldFile(printer, [this](QPrinter& target) { return Print(target); });
}

// The preview gets three calls: one draws the pages, one counts them, and one starts a real print
// from inside the preview through OnFilePrint.
void CObjView::OnFilePrintPreview(QPrinter& printer) {
    // What the preview shows is the file as its name holds it now.
    m_model.FollowFile();
    PreviewKeepingTheOldFile(
        printer, this, [this](QPrinter& target) { return PrintDocument(target, true) > 0; },
        [this](QPrinter& target) { return PageCount(target); },
        [this](QPrinter& target) { OnFilePrint(target); });
}

// Built from the same line count and lines per page as PrintDocument, so the preview's number
// agrees with its pages.
uint64_t CObjView::PageCount(QPrinter& printer) {
    return ViewPrint::PageCount(m_model.LineCount(), PrintLinesPerPage(printer));
}

// ---- Scrolling ---------------------------------------------------------------------------------

void CObjView::OnScrollAction(int action) {
    for (const SliderRequest& r : kSliderRequests) {
        if (r.action != action)
            continue;
        // While this signal is handled, sliderPosition already has the requested place but the
        // bar's value is still the old one.
        if (!m_model.Scroll(r.request, verticalScrollBar()->sliderPosition()))
            return;
        // The bar takes its value from the slider position once the signal returns, so setting it
        // here makes the bar follow the model's line instead of Qt's own step.
        verticalScrollBar()->setSliderPosition(m_model.ScrollPosition());
        if (onFrameState)
            onFrameState(FrameState());
        viewport()->update();
        return;
    }
}

void CObjView::scrollContentsBy(int, int) {
    // The view draws from its own top line; the bar only reports requests.
}

void CObjView::wheelEvent(QWheelEvent* event) {
    // The delta goes on in Qt's unit, eighths of a degree; a notch of a common wheel is 120.
    m_model.Wheel(event->angleDelta().y());
    Redraw();
    event->accept();
}

// Runs during a drag, so that it can go on while the mouse is held still and sends no move events.
void CObjView::OnDragTimer() {
    m_model.DragTick();
    Redraw();
}

void CObjView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Redraw();
}

// ---- Keys and mouse ----------------------------------------------------------------------------

bool CObjView::event(QEvent* event) {
    // Tab is a character to type, not a way out of the view.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab with Shift still goes to the base class and moves the focus.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Says whether a key belongs to a shortcut of some action in the window. Plain characters are
// sorted out first, so that ordinary typing does not search all the actions.
bool CObjView::IsCommandKey(const QKeyEvent& event) const {
    const bool function = event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35;
    if (!function && !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QKeySequence sequence(event.keyCombination());
    for (const QAction* action : window()->findChildren<QAction*>())
        if (action->shortcuts().contains(sequence))
            return true;
    return false;
}

void CObjView::keyPressEvent(QKeyEvent* event) {
    // Alt with a key belongs to the buttons' mnemonics.
    if (event->modifiers() & Qt::AltModifier) {
        event->ignore();
        return;
    }
    // Qt offers a key to the shortcuts before it sends a key press, so one that still arrives may
    // belong to a disabled action. It is swallowed because Ctrl+Z, for instance, can carry 0x1A as
    // its text and would be typed into the document.
    if (IsCommandKey(*event)) {
        event->accept();
        return;
    }
    // Modifiers are not passed on, so Shift with an arrow makes the same call as the arrow alone.
    for (const KeyMove& k : kMoveKeys)
        if (k.key == event->key()) {
            m_model.MoveByKey(k.move);
            Redraw();
            return;
        }
    // Handled before the text, since the key can carry 0x7F as its character.
    if (event->key() == Qt::Key_Delete) {
        m_model.DeleteKey();
        Redraw();
        return;
    }
    const QString text = event->text();
    // Exactly one Latin-1 character goes on. Enter, Tab and Backspace pass as control characters,
    // while a bare Shift has no text and is left to the parent.
    if (text.size() != 1 || text[0].unicode() > 0xFF) {
        event->ignore();
        return;
    }
    m_model.TypeChar(text[0].unicode());
    Redraw();
}

void CObjView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        m_model.EditCurrentFileSettings();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    m_model.PressAt(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier);
    // The timer runs only if the model took the press as the start of a drag.
    if (m_model.IsDragging())
        m_dragTimer.start();
    Redraw();
}

void CObjView::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the buttons held down are tested instead.
    if (!(event->buttons() & Qt::LeftButton) || !m_model.IsDragging())
        return;
    const QPoint at = event->position().toPoint();
    m_model.DragTo(at.x(), at.y());
    Redraw();
}

void CObjView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_model.ReleaseAt(at.x(), at.y());
    // Stopped whether or not a drag was on; stopping an idle timer does nothing.
    m_dragTimer.stop();
    Redraw();
}

// Qt sends a press and a release before the double click and another release after it, so the
// model sees PressAt and ReleaseAt first and one more ReleaseAt at the end.
void CObjView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_model.DoubleClickAt(at.x(), at.y());
    Redraw();
}

void CObjView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Coming forward is also the moment to catch up on a file change that OnFileChanged passed
    // over because a box was open.
    LookAtFileOnDisk();
    RestartBlink();
    viewport()->update();
}

void CObjView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // DrawCaret draws nothing without the focus, so blinking would only cause needless repaints;
    // the update below removes a caret still on the screen.
    m_blinkTimer.stop();
    viewport()->update();
}
