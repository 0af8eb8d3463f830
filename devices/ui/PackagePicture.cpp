/*
 * Draws a simplified picture of a device package, chosen by package number. The number is mapped
 * to a shape, and a repaint is requested only when that shape changes. Painting scales a square of
 * 120 by 120 units to fit the widget, and the drawing functions work in those fixed coordinates.
 * They share the painter's pen, brush and background, so the order of calls within them matters.
 */
#include "devices/ui/PackagePicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Both ends are inclusive; a single number has first equal to last.
struct PackageGroup {
    int first;
    int last;
    CPackagePicture::Shape shape;
};

// The ranges do not overlap, so their order is free. For example, 98 lies in 97 to 99 and gives
// the TSOP shape, while 100 is in no range and falls back to SHAPE_CHIP.
constexpr PackageGroup kGroups[] = {
    {17, 17, CPackagePicture::SHAPE_DIP},           {19, 19, CPackagePicture::SHAPE_DIP},
    {81, 81, CPackagePicture::SHAPE_DIP},           {18, 18, CPackagePicture::SHAPE_CERDIP},
    {33, 33, CPackagePicture::SHAPE_PLCC},          {34, 34, CPackagePicture::SHAPE_LCC},
    {35, 35, CPackagePicture::SHAPE_JLCC},          {37, 37, CPackagePicture::SHAPE_WSON},
    {49, 52, CPackagePicture::SHAPE_SMALL_OUTLINE}, {65, 66, CPackagePicture::SHAPE_SMALL_OUTLINE},
    {97, 99, CPackagePicture::SHAPE_TSOP},          {113, 118, CPackagePicture::SHAPE_QFP},
    {145, 150, CPackagePicture::SHAPE_BGA},         {161, 161, CPackagePicture::SHAPE_JTAG},
    {177, 177, CPackagePicture::SHAPE_SIMM},        {178, 178, CPackagePicture::SHAPE_PCMCIA},
    {180, 180, CPackagePicture::SHAPE_CARTRIDGE},   {193, 193, CPackagePicture::SHAPE_SOT},
};

const QColor kBody(40, 40, 44);
const QColor kPin(190, 190, 196);
const QColor kMark(120, 120, 128);

// Pins along one edge of a body: n pins of the given size, spread over the length.
void PinRow(QPainter& p, QPointF from, QPointF step, QSizeF pin, int n) {
    // The first pin has its top left corner at from, and step is the distance between pin starts,
    // not the gap. fillRect uses neither pen nor brush, so both stay as they were.
    for (int i = 0; i < n; ++i)
        p.fillRect(QRectF(from + step * i, pin), kPin);
}

// Leaves the pen off and the brush in the body colour; whatever is drawn next must set its own
// brush.
void Body(QPainter& p, const QRectF& r, const QColor& colour = kBody) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(r);
}

void Dot(QPainter& p, QPointF centre, qreal radius = 3) {
    p.setBrush(kMark);
    p.drawEllipse(centre, radius, radius);
}

void DrawDip(QPainter& p, const QColor& body) {
    PinRow(p, {30, 12}, {0, 12}, {8, 5}, 9);
    PinRow(p, {82, 12}, {0, 12}, {8, 5}, 9);
    Body(p, {38, 6, 44, 108}, body);
    p.setBrush(kMark);
    // Angles are in sixteenths of a degree. Half a turn from 180 degrees gives the lower half of
    // the ellipse, whose centre at y = 6 is the body's top edge, so the notch dips into the body.
    p.drawChord(QRectF(52, 0, 16, 12), 180 * 16, 180 * 16);
}

// The n pins of a side are centred on n + 1 equal steps, and 1.5 is half a pin's width. For a PLCC
// with inset 18, 7 pins and length 8, size is 84, step 10.5 and outer 10: the top pins span y 10
// to 18, the bottom ones 102 to 110, each touching the body.
void DrawQuad(QPainter& p, qreal inset, int pinsPerSide, qreal pinLength, bool leads) {
    const qreal size = 120 - 2 * inset;
    const qreal step = size / (pinsPerSide + 1);
    const QSizeF across(3, pinLength), along(pinLength, 3);
    const qreal outer = leads ? inset - pinLength : inset;
    PinRow(p, {inset + step - 1.5, outer}, {step, 0}, across, pinsPerSide);
    PinRow(p, {inset + step - 1.5, 120 - outer - pinLength}, {step, 0}, across, pinsPerSide);
    PinRow(p, {outer, inset + step - 1.5}, {0, step}, along, pinsPerSide);
    PinRow(p, {120 - outer - pinLength, inset + step - 1.5}, {0, step}, along, pinsPerSide);
    Body(p, {inset, inset, size, size});
}

void DrawPlcc(QPainter& p, bool bevel) {
    DrawQuad(p, 18, 7, 8, true);
    // Painting the corner triangle in the background colour makes it look cut off, so this has to
    // follow the body.
    if (bevel) {
        QPainterPath corner;
        corner.moveTo(18, 18);
        corner.lineTo(32, 18);
        corner.lineTo(18, 32);
        p.fillPath(corner, p.background());
    }
    Dot(p, {60, 32});
}

void DrawSmallOutline(QPainter& p) {
    PinRow(p, {22, 24}, {0, 10}, {12, 4}, 8);
    PinRow(p, {86, 24}, {0, 10}, {12, 4}, 8);
    Body(p, {34, 18, 52, 86});
    Dot(p, {43, 28});
}

void DrawTsop(QPainter& p) {
    PinRow(p, {14, 8}, {5, 0}, {2.5, 10}, 19);
    PinRow(p, {14, 102}, {5, 0}, {2.5, 10}, 19);
    Body(p, {10, 18, 100, 84});
    Dot(p, {20, 28});
}

void DrawBga(QPainter& p) {
    Body(p, {10, 10, 100, 100});
    p.setBrush(kPin);
    // The last ball is centred at 21 + 7 * 11.2 = 99.4, which keeps it inside the body's edge at
    // 110.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            p.drawEllipse(QPointF(21 + column * 11.2, 21 + row * 11.2), 3.5, 3.5);
}

void DrawJtag(QPainter& p) {
    Body(p, {20, 36, 80, 48}, QColor(30, 30, 30));
    p.setBrush(QColor(214, 174, 60));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            p.drawRect(QRectF(30 + column * 14, 48 + row * 14, 6, 6));
    // A gap in the bottom edge, made by painting background over the body.
    p.fillRect(QRectF(52, 80, 16, 4), p.background());
}

void DrawSimm(QPainter& p) {
    Body(p, {4, 30, 112, 50}, QColor(30, 100, 50));
    for (int i = 0; i < 3; ++i)
        Body(p, {12 + i * 34.0, 38, 26, 22});
    PinRow(p, {8, 84}, {4, 0}, {2.5, 8}, 26);
    // Body left its own colour in the brush, so the board colour is set again for the strip
    // joining the board, ending at y = 80, to the contacts starting at 84.
    p.setBrush(QColor(30, 100, 50));
    p.drawRect(QRectF(4, 80, 112, 4));
}

void DrawCard(QPainter& p, const QColor& colour, bool slot) {
    p.setPen(QPen(kMark, 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(16, 10, 88, 100), 6, 6);
    // The outline pen is for the card alone and is switched off again afterwards.
    p.setPen(Qt::NoPen);
    if (slot)
        PinRow(p, {24, 102}, {4.2, 0}, {2, 6}, 18);
    else
        Body(p, {28, 24, 64, 40}, QColor(235, 235, 225));
}

// Two leads below and one centred above. They reach 2 units under the body, which is drawn last
// and hides the overlap.
void DrawSot(QPainter& p) {
    PinRow(p, {38, 76}, {36, 0}, {8, 20}, 2);
    p.fillRect(QRectF(56, 24, 8, 20), kPin);
    Body(p, {30, 42, 60, 36});
}

void DrawChip(QPainter& p) {
    PinRow(p, {36, 20}, {0, 11}, {10, 5}, 8);
    PinRow(p, {74, 20}, {0, 11}, {10, 5}, 8);
    Body(p, {44, 14, 32, 92});
    Dot(p, {52, 22});
}

} // namespace

CPackagePicture::CPackagePicture(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(96, 96);
}

CPackagePicture::Shape CPackagePicture::ShapeOf(int package) {
    for (const PackageGroup& group : kGroups)
        if (package >= group.first && package <= group.last)
            return group.shape;
    return SHAPE_CHIP;
}

// Numbers sharing a shape, such as 49 and 52, cause no repaint.
void CPackagePicture::SetPackage(int package) {
    const Shape shape = ShapeOf(package);
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void CPackagePicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect().adjusted(4, 4, -4, -4);
    const int side = std::min(area.width(), area.height());
    // Moving comes before scaling because the offset is in widget pixels. A side of 90 then gives
    // a factor of 0.75, and the square stays centred in the area.
    p.translate(area.center() - QPoint(side / 2, side / 2));
    p.scale(side / 120.0, side / 120.0);
    // The bevel and the connector gap paint with this colour, so it must be set before any shape
    // is drawn.
    p.setBackground(palette().window());
    p.setPen(Qt::NoPen);
    switch (m_shape) {
    case SHAPE_DIP: DrawDip(p, kBody); break;
    case SHAPE_CERDIP: DrawDip(p, QColor(225, 220, 205)); break;
    case SHAPE_PLCC: DrawPlcc(p, true); break;
    case SHAPE_LCC: DrawQuad(p, 14, 7, 6, false); break;
    case SHAPE_JLCC: DrawPlcc(p, false); break;
    case SHAPE_WSON:
        Body(p, {20, 20, 80, 80});
        // These pads lie within the body's outline, so they are drawn after it; the body would
        // otherwise cover them.
        PinRow(p, {20, 28}, {0, 14}, {10, 6}, 5);
        PinRow(p, {90, 28}, {0, 14}, {10, 6}, 5);
        break;
    case SHAPE_SMALL_OUTLINE: DrawSmallOutline(p); break;
    case SHAPE_TSOP: DrawTsop(p); break;
    case SHAPE_QFP: DrawQuad(p, 22, 12, 12, true); break;
    case SHAPE_BGA: DrawBga(p); break;
    case SHAPE_JTAG: DrawJtag(p); break;
    case SHAPE_SIMM: DrawSimm(p); break;
    case SHAPE_PCMCIA: DrawCard(p, QColor(170, 175, 185), true); break;
    case SHAPE_CARTRIDGE: DrawCard(p, QColor(60, 60, 66), false); break;
    case SHAPE_SOT: DrawSot(p); break;
    case SHAPE_CHIP: DrawChip(p); break;
    }
}
