/*
 * Shows the programmer commands as a column of buttons in a box titled with the model's name. A
 * click triggers the command's QAction, and each change of the action comes back to its button, so
 * the bar decides nothing about when a command is enabled. SetModel picks one of two button sets
 * by the family's ramBuffer flag. The strips are no widgets: paintEvent draws them beside their
 * buttons and asks serialArmed and specialArmed for the colour, so a change of either condition
 * shows only after a repaint.
 */
#include "app/ProgBar.h"

#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The buttons from top to bottom; the two sets share places (Read, Manual/Downld,
// Append/Upload). The special and serial strips sit left of their buttons.
constexpr int kButtons[] = {ID_BAR_TYPE,     ID_BAR_READ,   ID_BAR_READ_BUFFER, ID_BAR_BLANK,
                            ID_BAR_CHECKSUM, ID_BAR_VERIFY, ID_BAR_ERASE,       ID_BAR_PROGRAM,
                            ID_BAR_SPECIAL,  ID_BAR_SERIAL, ID_BAR_MANUAL,      ID_BAR_DOWNLOAD,
                            ID_BAR_APPEND,   ID_BAR_UPLOAD, ID_BAR_PLAY};
// Each entry stands next to its counterpart of the other set in kButtons, and a hidden button
// takes no room in the layout, so the swap leaves the column in place. Every id here must also be
// in kButtons: the loops below use m_buttons[id] without a check.
constexpr int kSingleSocketSet[] = {ID_BAR_READ, ID_BAR_MANUAL, ID_BAR_APPEND};
constexpr int kRamBufferSet[] = {ID_BAR_READ_BUFFER, ID_BAR_DOWNLOAD, ID_BAR_UPLOAD};
constexpr int kStripWidth = 4;

} // namespace

CProgBar::CProgBar(const std::map<int, QAction*>& actions, QWidget* parent) : QWidget(parent) {
    setObjectName("programmerBar");
    m_group = new QGroupBox(GetModelName(MODEL_NONE), this);
    m_group->setObjectName("modelBox");
    auto* column = new QVBoxLayout(m_group);
    column->setSpacing(4);
    // The wider left margin, 12 pixels, is the room the strips are painted in.
    column->setContentsMargins(kStripWidth + 8, 8, 8, 8);
    for (int id : kButtons) {
        const CommandRow* row = CommandTable::Find(id);
        auto* button =
            new QPushButton(row ? QString::fromUtf8(row->caption).trimmed() : QString(), m_group);
        button->setObjectName(QString("button%1").arg(id));
        // A click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        if (id == ID_BAR_PROGRAM) {
            // Twice the normal height: a hint of 24 pixels gives at least 48.
            button->setMinimumHeight(2 * button->sizeHint().height());
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
        }
        // A command without an action still gets its button, which then triggers nothing.
        if (auto it = actions.find(id); it != actions.end()) {
            QAction* action = it->second;
            // The button is the action's face: its state and its prompts, which say why a
            // command is off, follow the action whenever they change.
            auto follow = [button, action] {
                button->setEnabled(action->isEnabled());
                button->setToolTip(action->toolTip());
                button->setStatusTip(action->statusTip());
            };
            // Called once by hand, since changed reports only later changes.
            follow();
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
            // With the button as context, the connection ends when the button is destroyed, so
            // follow never uses a dead one.
            connect(action, &QAction::changed, button, follow);
        }
        if (id == ID_BAR_SPECIAL || id == ID_BAR_PLAY)
            column->addSpacing(6);
        column->addWidget(button);
        m_buttons[id] = button;
    }
    auto* hint = new QLabel("ALT+key", m_group);
    hint->setAlignment(Qt::AlignCenter);
    hint->setEnabled(false);
    column->addSpacing(6);
    column->addWidget(hint);
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_group);
    // Until SetModel meets a known family, the single-socket set shows.
    for (int id : kRamBufferSet)
        m_buttons[id]->hide();
}

// Null for an id without a button; find, unlike operator[], adds no empty entry.
QPushButton* CProgBar::Button(int id) const {
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Without a family only the number and the title change; the button set stays as the last known
// family left it.
void CProgBar::SetModel(int model) {
    m_model = model;
    m_group->setTitle(GetModelName(model));
    if (GetModelFamily(model) == FAMILY_NONE)
        return;
    const bool ramBuffer = FamilyRow(GetModelFamily(model)).ramBuffer;
    for (int id : kSingleSocketSet)
        m_buttons[id]->setVisible(!ramBuffer);
    for (int id : kRamBufferSet)
        m_buttons[id]->setVisible(ramBuffer);
}

// In the bar's own coordinates, hence mapTo, as the buttons lie inside the group box. A button at
// left 20, top 100 and 24 high gets a strip from x 13 to 16, three pixels clear of it, starting at
// y 102 and 20 high. The id must have a button.
QRect CProgBar::StripRect(int nextToButton) const {
    const QPushButton* button = Button(nextToButton);
    const QRect r(button->mapTo(this, QPoint(0, 0)), button->size());
    return {r.left() - kStripWidth - 3, r.top() + 2, kStripWidth, r.height() - 4};
}

void CProgBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Yellow when armed, grey when not; a condition that was never set counts as not armed.
    auto paintStrip = [&](int button, const std::function<bool()>& armed) {
        painter.fillRect(StripRect(button),
                         armed && armed() ? QColor(255, 255, 0) : QColor(128, 128, 128));
    };
    paintStrip(ID_BAR_SERIAL, serialArmed);
    paintStrip(ID_BAR_SPECIAL, specialArmed);
}

void CProgBar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The corner is five pixels each way: (4, 4) counts, (5, 0) does not.
    if (event->button() == Qt::RightButton && at.x() < 5 && at.y() < 5 && onHiddenTest)
        onHiddenTest();
    QWidget::mouseDoubleClickEvent(event);
}
