/*
 * Draws the sockets of a gang programmer as result boxes, lamps and labels, with master boxes and
 * split lines over the same area. All widgets are created once and then shown, hidden and moved to
 * suit the model. Positions come from GangReportLayout in dialog units and are turned into pixels
 * here. Sync is the entry point: it places the sockets when the programmer model has changed, then
 * refreshes texts, colours and lamps, and asks for a repaint of the lines.
 */
#include "controllers/ui/GangSocketArea.h"

#include "controllers/GangReportModel.h"
#include "controllers/ui/ReportLamp.h"
#include "ui/DialogUnits.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// The result box's colours by the socket's colour code: 1 green, 2 red, else neutral.
QString BoxStyle(int colour) {
    switch (colour) {
    case 1: return "background: #00ff00; color: black;";
    case 2: return "background: #ff0000; color: white;";
    default: return "background: #ffffe1; color: #000080;";
    }
}

// The socket boxes keep the places the layout gives them; a result takes the window's font,
// or the largest smaller one in which it fits its box whole (a serial label has five lines).
QFont ResultFont(const QFont& base, const QSize& room, const QString& text) {
    QFont font = base;
    const QRect box(QPoint(0, 0), room);
    // Tries one pixel size after another, from the base size down to 7. If even 7 is too large the
    // text keeps that size, and a base of 6 or less is returned unchanged.
    for (int pixels = QFontInfo(base).pixelSize(); pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        // The rectangle returned can be larger than the box passed in, which is how a text that
        // does not fit shows itself.
        const QRect needed =
            QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.height() <= room.height() && needed.width() <= room.width())
            break;
    }
    return font;
}

} // namespace

CGangSocketArea::CGangSocketArea(const CGangReportModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName("socketArea");
    // All 16 sets are made whatever the model has; Place hides those beyond the socket count.
    for (int i = 0; i < 16; ++i) {
        m_boxes[i] = new QLabel(this);
        m_boxes[i]->setObjectName(QString("socketBox%1").arg(i));
        m_boxes[i]->setAlignment(Qt::AlignCenter);
        m_boxes[i]->setWordWrap(true);
        m_boxes[i]->setFrameShape(QFrame::Box);
        m_lamps[i] = new CReportLamp(Qt::yellow, Qt::gray, this);
        m_lamps[i]->setObjectName(QString("socketLamp%1").arg(i));
        m_labels[i] = new QLabel(QString::fromStdString(GangReportLayout::SocketName(i)), this);
        m_labels[i]->setObjectName(QString("socketLabel%1").arg(i));
        m_labels[i]->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < 8; ++i) {
        m_masters[i] = new QLabel(this);
        m_masters[i]->setObjectName(QString("masterBox%1").arg(i));
        m_masters[i]->setAlignment(Qt::AlignCenter);
        m_masters[i]->setFrameShape(QFrame::Panel);
        m_masters[i]->setFrameShadow(QFrame::Sunken);
        m_masters[i]->hide();
    }
}

// Finds the vertical span in dialog units, starting with the master row and widening it to the
// fitted sockets. With a master row from 40 to 50, a highest label at 10 and a lowest box ending
// at 80, the margin of 2 gives top 8 and height 74.
DialogRect CGangSocketArea::Extent() const {
    constexpr int kMargin = 2;
    const auto places = GangReportLayout::SocketPlaces(m_model.GetModel());
    int top = GangReportLayout::MasterTop(m_model.GetModel());
    int bottom = top + GangReportLayout::kMasterHeight;
    for (int i = 0; i < m_model.GetSocketCount() && i < 16; ++i) {
        top = std::min(top, places[i].label.y);
        bottom = std::max(bottom, places[i].box.y + places[i].box.height);
    }
    top = std::max(0, top - kMargin);
    return {0, top, GangReportLayout::kSocketAreaWidth, bottom + kMargin - top};
}

QSize CGangSocketArea::sizeHint() const {
    const CDialogUnits units(*this);
    const DialogRect extent = Extent();
    return {units.X(extent.width), units.Y(extent.height)};
}

// Moves everything up by the top of the extent, so no empty strip is left above the sockets: with
// a top of 8, a label at 10 lands at 2. The same shift is kept in m_topUnits for the master boxes.
void CGangSocketArea::Place() {
    const CDialogUnits units(*this);
    m_topUnits = Extent().y;
    auto rect = [&](DialogRect r) {
        r.y -= m_topUnits;
        return units.Rect(r);
    };
    const auto places = GangReportLayout::SocketPlaces(m_model.GetModel());
    const int count = m_model.GetSocketCount();
    for (int i = 0; i < 16; ++i) {
        const bool fitted = i < count;
        m_boxes[i]->setVisible(fitted);
        m_lamps[i]->setVisible(fitted);
        m_labels[i]->setVisible(fitted);
        if (!fitted)
            continue;
        m_boxes[i]->setGeometry(rect(places[i].box));
        m_lamps[i]->setGeometry(rect(places[i].lamp));
        m_labels[i]->setGeometry(rect(places[i].label));
    }
    m_placedFor = m_model.GetModel();
    // The places are fixed: the window grows to hold them rather than clipping a socket.
    setFixedSize(sizeHint());
}

void CGangSocketArea::Sync() {
    // Must come first, because the font choice below measures the placed boxes and the master
    // boxes use m_topUnits.
    if (m_placedFor != m_model.GetModel())
        Place();
    const CDialogUnits units(*this);
    for (int i = 0; i < m_model.GetSocketCount() && i < 16; ++i) {
        // A line break at the end (a short serial number's empty second part) shows nothing
        // and would only take room from the lines above it.
        QString text = QString::fromStdString(m_model.GetResultText(i));
        while (text.endsWith('\n'))
            text.chop(1);
        // The font search runs only for a changed text, which spares up to several measurements
        // per socket on each refresh.
        if (text != m_boxes[i]->text()) {
            m_boxes[i]->setFont(ResultFont(font(), m_boxes[i]->contentsRect().size(), text));
            m_boxes[i]->setText(text);
        }
        m_boxes[i]->setStyleSheet(BoxStyle(m_model.GetResultColour(i)));
        m_lamps[i]->SetLit(m_model.IsLampLit(i));
    }
    const int top = GangReportLayout::MasterTop(m_model.GetModel());
    for (int i = 0; i < 8; ++i) {
        const bool shown = m_model.IsMasterShown(i);
        if (shown) {
            m_masters[i]->setText(QString::fromStdString(m_model.GetMasterText(i)));
            // Set on each refresh and not in Place, since the horizontal position comes from the
            // model and can change while the programmer stays the same.
            m_masters[i]->setGeometry(units.X(m_model.GetMasterX(i)), units.Y(top - m_topUnits),
                                      units.X(GangReportLayout::kMasterWidth),
                                      units.Y(GangReportLayout::kMasterHeight));
            // Puts the master box above its sibling widgets where they overlap.
            m_masters[i]->raise();
        }
        m_masters[i]->setVisible(shown);
    }
    // The split lines are painted and not widgets, so a changed master/split setting shows only
    // after a repaint.
    update();
}

// Runs on every repaint and reads the lines from the model afresh. Child widgets are drawn over
// them.
void CGangSocketArea::paintEvent(QPaintEvent*) {
    // The lines between the socket groups of the master/split setting.
    QPainter painter(this);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    const CDialogUnits units(*this);
    for (int k = 0; k < 9; ++k)
        if (m_model.IsSplitLineShown(k)) {
            // Only x needs converting, as each line spans the full height of the widget and the
            // shift by m_topUnits is vertical.
            const int x = units.X(GangReportLayout::SplitLineX(k));
            painter.drawLine(x, 0, x, height());
        }
}
