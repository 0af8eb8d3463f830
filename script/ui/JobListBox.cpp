/*
 * Fills a list whose lines carry a flag for whether they can be chosen, and draws each line by
 * that flag. AddLine stores the flag under kSelectableRole, and the delegate reads it back at
 * paint time. The flag changes only the drawing: the list itself still lets the operator move to
 * any line.
 */
#include "script/ui/JobListBox.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Text 5 pixels in from the left, one line centred vertically, in the colours of its kind.
class CJobLineDelegate : public QStyledItemDelegate {
public:
    explicit CJobLineDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selectable = index.data(CJobListBox::kSelectableRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        // The list's own colours: its viewport wears the button face for the empty area.
        const QPalette& palette = m_list->palette();
        QColor background = palette.color(QPalette::Button);
        QColor text = palette.color(QPalette::Text);
        // Selection shows only on a line that can be chosen; a selected line without the flag
        // keeps the button face.
        if (selectable && selected) {
            background = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        } else if (selectable) {
            background = palette.color(QPalette::Base);
        }
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        if (selectable && (option.state & QStyle::State_HasFocus)) {
            QPen dotted(text, 1, Qt::DotLine);
            painter->setPen(dotted);
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so
            // it is shrunk by one to stay inside the item.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    QListWidget* m_list;
};

} // namespace

CJobListBox::CJobListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName("menuList");
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(new CJobLineDelegate(this));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(10);
    setFont(fixed);
    // The list's empty area has the colour of the lines that cannot be chosen.
    QPalette palette = this->palette();
    QPalette base = palette;
    base.setColor(QPalette::Base, palette.color(QPalette::Button));
    // Set on the viewport alone: the delegate takes Base from the list's own palette, and changing
    // that too would give both kinds of line the same background.
    viewport()->setPalette(base);
    viewport()->setAutoFillBackground(true);
}

void CJobListBox::AddLine(const QString& text, bool selectable) {
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(text, this);
    item->setData(kSelectableRole, selectable);
}
