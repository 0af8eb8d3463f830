/*
 * Paints a small rounded light whose fill follows one flag; a change of the flag schedules a
 * repaint, and setting the value it already has does nothing.
 */
#include "controllers/ui/ReportLamp.h"

#include <QPainter>

CReportLamp::CReportLamp(QColor lit, QColor dark, QWidget* parent)
    : QWidget(parent), m_litColour(lit), m_darkColour(dark) {
    setMinimumSize(16, 8);
}

void CReportLamp::SetLit(bool lit) {
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

void CReportLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(m_lit ? m_litColour : m_darkColour);
    // Half a pixel in on each side, so that the 1-pixel outline is not cut at the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(area.width(), area.height()) / 2;
    painter.drawRoundedRect(area, radius, radius);
}
