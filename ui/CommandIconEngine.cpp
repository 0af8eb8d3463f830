/*
 * Draws a command picture from its SVG file as a square pixmap. paint turns its rectangle into
 * device pixels and asks pixmap, which renders on the first request and answers later ones from
 * m_cache. The icon state is ignored throughout, so on and off look alike.
 */
#include "ui/CommandIconEngine.h"

#include "ui/SvgPicture.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Below this size the drawing on the 16 pixel grid reads better than the large one shrunk.
constexpr int kSmallBelow = 20;

QString LargeFile(const QString& name) { return ":/pictures/commands/" + name + ".svg"; }
QString SmallFile(const QString& name) { return ":/pictures/commands/16/" + name + ".svg"; }

} // namespace

CCommandIconEngine::CCommandIconEngine(const QString& name) : m_name(name) {
    CSvgPicture::RegisterPictures();
}

// Looks for the large drawing only, since Render falls back to it when there is no small one.
bool CCommandIconEngine::Exists(const QString& name) {
    CSvgPicture::RegisterPictures();
    return QFile::exists(LargeFile(name));
}

QPixmap CCommandIconEngine::Render(int side) const {
    const QString small = SmallFile(m_name);
    QSvgRenderer renderer(side < kSmallBelow && QFile::exists(small) ? small : LargeFile(m_name));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    // A picture that cannot be loaded gives a fully transparent pixmap, not a null one.
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, side, side));
    return pixmap;
}

QPixmap CCommandIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
        return QPixmap();
    // Side 24 in Disabled mode (1) gives 24 * 256 + 1 = 6145, so two modes never share a slot.
    const quint64 key = (quint64(side) << 8) | quint64(mode);
    auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    QPixmap drawn = Render(side);
    if (mode != QIcon::Normal && qApp) {
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        if (!generated.isNull())
            drawn = generated;
    }
    m_cache.insert(key, drawn);
    return drawn;
}

void CCommandIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // At ratio 2 a 16 pixel rectangle asks for 32, which selects the large drawing. The ratio is
    // then set on a copy, so the cached pixmap keeps its own.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    const int side = std::min(rect.width(), rect.height());
    // Centres the square: a 30 by 20 rectangle leaves 5 pixels at the left and right.
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    painter->drawPixmap(square, drawn);
}

QSize CCommandIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

QList<QSize> CCommandIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return {QSize(16, 16), QSize(24, 24)};
}

QIconEngine* CCommandIconEngine::clone() const { return new CCommandIconEngine(m_name); }

QString CCommandIconEngine::key() const { return "qel-command"; }
