#include "app/LogoMdiClient.h"

#include "controllers/ui/SvgPicture.h"

#include <QPainter>

namespace {
constexpr int kLogoSize = 160;
}

CLogoMdiClient::CLogoMdiClient(QWidget* parent) : QMdiArea(parent) {
    setObjectName("workspace");
    setBackground(palette().brush(QPalette::Button));
    CSvgPicture::RegisterPictures();
    m_logo.load(QString(":/pictures/result-idle.svg"));
}

void CLogoMdiClient::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (!m_logo.isValid())
        return;
    // Centred, cut evenly when the workspace is smaller than the picture.
    QPainter painter(viewport());
    const QRectF area((viewport()->width() - kLogoSize) / 2, (viewport()->height() - kLogoSize) / 2,
                      kLogoSize, kLogoSize);
    painter.setOpacity(0.35);
    m_logo.render(&painter, area);
}
