/*
 * Draws a named SVG resource centred in the widget. SetPicture loads the renderer and asks for a
 * repaint, and paintEvent draws whatever is loaded, or nothing if the load failed.
 */
#include "ui/SvgPicture.h"

#include <QPainter>

static void RegisterPictureResource() { Q_INIT_RESOURCE(pictures); }

void CSvgPicture::RegisterPictures() {
    // The static's initialiser runs once, however many pictures are created.
    static const bool registered = (RegisterPictureResource(), true);
    (void)registered;
}

CSvgPicture::CSvgPicture(QSize preferred, QWidget* parent)
    : QWidget(parent), m_preferred(preferred) {
    RegisterPictures();
    setMinimumSize(preferred / 2);
}

void CSvgPicture::SetPicture(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    m_renderer.load(name.isEmpty() ? QString() : ":/pictures/" + name);
    update();
}

void CSvgPicture::paintEvent(QPaintEvent*) {
    if (!m_renderer.isValid())
        return;
    QPainter painter(this);
    QSizeF size = m_renderer.defaultSize();
    // A 100 by 50 picture in a 300 by 300 widget becomes 300 by 150 and starts 75 down.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    m_renderer.render(&painter, QRectF(origin, size));
}
