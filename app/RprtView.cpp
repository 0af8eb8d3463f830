#include "app/RprtView.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CRprtView::CRprtView(CRprtDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName("reportView");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    m_document.AddView(this);
    OnUpdate();
}

CRprtView::~CRprtView() { m_document.RemoveView(this); }

void CRprtView::OnUpdate() {
    UpdateScrollBar();
    viewport()->update();
}

void CRprtView::UpdateScrollBar() {
    const int visible = std::max(1, viewport()->height() / fontMetrics().lineSpacing());
    const int lines = static_cast<int>(m_document.GetLineCount()) + 1;
    verticalScrollBar()->setRange(0, std::max(0, lines - visible));
    verticalScrollBar()->setPageStep(visible);
}

void CRprtView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const uint32_t first = static_cast<uint32_t>(verticalScrollBar()->value());
    const auto lines =
        m_document.GetLines(first, static_cast<uint32_t>(viewport()->height() / lineHeight + 1));
    for (size_t row = 0; row < lines.size(); ++row)
        painter.drawText(3, static_cast<int>(row) * lineHeight + metrics.ascent(),
                         QString::fromLocal8Bit(lines[row].c_str()));
}

void CRprtView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}
