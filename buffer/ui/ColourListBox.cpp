/*
 * Shows a list whose rows are drawn wholly by a delegate from data stored in the items. AddRow
 * puts the name, format code and colour into an item, and the delegate reads the name and colour
 * back by role each time it paints. SetRowColour therefore only has to change the item's data.
 */
#include "buffer/ui/ColourListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints a row: the whole row in its colour, a circle on the selected row, the name in the
// menu text colour, and the focus frame.
class CColourRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class is not called, so the style's selection highlight never covers the row's
    // colour; the circle alone marks the selection.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect row = option.rect;
        const int h = row.height();
        // The view paints its rows with one painter, so the pen and antialiasing set here must not
        // carry over to the next row.
        painter->save();
        painter->fillRect(row, index.data(CColourListBox::kColourRole).value<QColor>());
        painter->setPen(option.palette.color(QPalette::Text));
        if (option.state & QStyle::State_Selected) {
            painter->setRenderHint(QPainter::Antialiasing);
            // With a row 20 high the circle is 16 across, from x + 7 to x + 23, and the name
            // starts at x + 26.
            painter->drawEllipse(QRectF(row.x() + 7, row.y() + 2, h - 4, h - 4));
        }
        const QRect text(row.x() + 5 + (h - 4) + 5, row.y(), row.width(), h);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline falls one pixel past the rectangle's right and bottom edges,
            // hence the smaller rectangle.
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    // Uses the same offsets as paint(), so the two must change together. A font 14 high gives h =
    // 20, and a name 60 wide gives 5 + 16 + 5 + 60 + 10 = 96.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        const int h = metrics.height() + 6;
        const QString name = index.data(Qt::DisplayRole).toString();
        return {5 + (h - 4) + 5 + metrics.horizontalAdvance(name) + 10, h};
    }
};

} // namespace

CColourListBox::CColourListBox(QWidget* parent) : QListWidget(parent) {
    // The list does not take ownership of a delegate; being its parent is what deletes it.
    setItemDelegate(new CColourRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CColourListBox::AddRow(const QString& name, int format, const QColor& colour) {
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QListWidgetItem(name, this);
    item->setData(kFormatRole, format);
    item->setData(kColourRole, colour);
}

void CColourListBox::SetRowColour(int row, const QColor& colour) {
    // item() gives null for a row out of range, which is then ignored.
    if (QListWidgetItem* rowItem = item(row))
        rowItem->setData(kColourRole, colour);
}
