/*
 * Paints up to four lines of navy text on white. The setters only store state and request an
 * update; paintEvent later reads that state, so several changes in a row can end in one repaint.
 */
#include "script/ui/HeadingPreview.h"

#include <QFontDatabase>
#include <QPainter>

namespace {
constexpr int kLines = 4;

QFont HeadingFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}
} // namespace

CHeadingPreview::CHeadingPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("headingPreview");
    setFont(HeadingFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CHeadingPreview::SetLines(const QStringList& lines) {
    m_lines = lines;
    update();
}

void CHeadingPreview::SetShown(bool shown) {
    m_shown = shown;
    update();
}

QSize CHeadingPreview::sizeHint() const {
    const QFontMetrics metrics(font());
    // Must match paintEvent, which starts 2 pixels down: with a line spacing of 15 the height is 4
    // * 15 + 4 = 64, leaving 2 pixels above and below.
    return {metrics.horizontalAdvance(QString(60, 'M')), metrics.lineSpacing() * kLines + 4};
}

void CHeadingPreview::paintEvent(QPaintEvent*) {
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0, 0, 128));
    painter.setFont(font());
    const int step = QFontMetrics(font()).lineSpacing();
    for (int i = 0; i < kLines && i < m_lines.size(); ++i)
        painter.drawText(QRect(2, 2 + i * step, width() - 4, step),
                         Qt::AlignLeft | Qt::AlignVCenter, m_lines[i]);
}
