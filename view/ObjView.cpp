#include "view/ObjView.h"

#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// The scroll bar counts lines; very long files are scrolled in steps of several lines.
constexpr uint64_t kMaxScrollSteps = 1u << 30;
} // namespace

CObjView::CObjView(CObjDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName("objectView");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    m_document.AddView(this);
    OnUpdate();
}

CObjView::~CObjView() { m_document.RemoveView(this); }

void CObjView::OnUpdate() {
    CObjFile& buffer = m_document.GetObjFile();
    uint32_t low = 0, high = 0;
    CObjFileRead* reader = buffer.GetReader();
    const int state = reader ? reader->GetAddressRange(&low, &high) : READ_ERROR;
    m_hasRange = (state == READ_OPEN || state == READ_NO_SOURCE) && buffer.IsRangeValid();
    m_low = low - low % kBytesPerLine;
    m_high = high;
    UpdateScrollBar();
    viewport()->update();
}

void CObjView::SetDisplayMode(int mode) {
    m_mode = mode == 2 ? 2 : 1;
    UpdateScrollBar();
    viewport()->update();
}

uint64_t CObjView::LineCount() const {
    if (!m_hasRange || m_high < m_low)
        return 0;
    return (uint64_t{m_high} - m_low) / kBytesPerLine + 1;
}

void CObjView::UpdateScrollBar() {
    const int lineHeight = fontMetrics().lineSpacing();
    const int visible = std::max(1, viewport()->height() / lineHeight);
    const uint64_t lines = m_mode == 1 ? LineCount() : 0;
    const uint64_t steps = std::min<uint64_t>(lines, kMaxScrollSteps);
    verticalScrollBar()->setRange(0,
                                  static_cast<int>(std::max<int64_t>(0, int64_t(steps) - visible)));
    verticalScrollBar()->setPageStep(visible);
}

QString CObjView::LineText(uint32_t address) {
    CObjFile& buffer = m_document.GetObjFile();
    QString hex;
    QString ascii;
    for (int i = 0; i < kBytesPerLine; ++i) {
        const uint64_t at = uint64_t{address} + i;
        if (at > m_high) {
            hex += "   ";
            continue;
        }
        int defined = 0;
        const uint8_t byte = buffer.GetByte(static_cast<uint32_t>(at), &defined);
        hex += QString::asprintf("%02X ", byte);
        ascii += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar('.');
    }
    return QString::asprintf("%08X ", address) + hex + ascii;
}

void CObjView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    if (m_mode == 2) {
        const QString text = QString::fromLocal8Bit(m_document.GetObjFile().GetDescription());
        painter.drawText(viewport()->rect().adjusted(4, 2, -4, -2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString(text).replace("\r\n", "\n"));
        return;
    }
    const uint64_t lines = LineCount();
    const uint64_t first = uint64_t(verticalScrollBar()->value());
    const int visible = viewport()->height() / lineHeight + 1;
    for (int row = 0; row < visible && first + row < lines; ++row) {
        const uint32_t address = static_cast<uint32_t>(m_low + (first + row) * kBytesPerLine);
        painter.drawText(4, row * lineHeight + metrics.ascent() + 2, LineText(address));
    }
}

void CObjView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void CObjView::GetBlockRange(uint32_t& start, uint32_t& end) const {
    start = m_blockStart;
    end = m_blockEnd;
}

void CObjView::SetBlock(uint32_t start, uint32_t end) {
    m_blockStart = std::min(start, end);
    m_blockEnd = std::max(start, end);
    m_hasBlock = true;
}
