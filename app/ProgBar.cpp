#include "app/ProgBar.h"

#include "ui/CommandTable.h"
#include "platform/ShellState.h"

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
constexpr int kButtons[] = {35000, 35001, 35021, 35002, 35003, 35004, 35005, 35006,
                            35007, 35008, 35009, 35029, 35010, 35030, 35011};
constexpr int kSingleSocketSet[] = {35001, 35009, 35010};
constexpr int kRamBufferSet[] = {35021, 35029, 35030};
constexpr int kStripWidth = 4;

} // namespace

CProgBar::CProgBar(const std::map<int, QAction*>& actions, QWidget* parent) : QWidget(parent) {
    setObjectName("programmerBar");
    m_group = new QGroupBox(GetModelName(MODEL_NONE), this);
    m_group->setObjectName("modelBox");
    auto* column = new QVBoxLayout(m_group);
    column->setSpacing(4);
    column->setContentsMargins(kStripWidth + 8, 8, 8, 8);
    for (int id : kButtons) {
        const CommandRow* row = CommandTable::Find(id);
        auto* button =
            new QPushButton(row ? QString::fromUtf8(row->caption).trimmed() : QString(), m_group);
        button->setObjectName(QString("button%1").arg(id));
        button->setFocusPolicy(Qt::NoFocus);
        if (id == 35006) {
            button->setMinimumHeight(2 * button->sizeHint().height());
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
        }
        if (auto it = actions.find(id); it != actions.end()) {
            QAction* action = it->second;
            button->setToolTip(action->toolTip());
            button->setStatusTip(action->statusTip());
            button->setEnabled(action->isEnabled());
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
            connect(action, &QAction::changed, button,
                    [button, action] { button->setEnabled(action->isEnabled()); });
        }
        if (id == 35007 || id == 35011)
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
    for (int id : kRamBufferSet)
        m_buttons[id]->hide();
}

QPushButton* CProgBar::Button(int id) const {
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CProgBar::SetModel(int model) {
    m_model = model;
    m_group->setTitle(GetModelName(model));
    if (model < MODEL_VIREO || model > MODEL_PELICAN)
        return;
    const bool ramBuffer = GetModelFamily(model) == FAMILY_HALCYON;
    for (int id : kSingleSocketSet)
        m_buttons[id]->setVisible(!ramBuffer);
    for (int id : kRamBufferSet)
        m_buttons[id]->setVisible(ramBuffer);
}

QRect CProgBar::StripRect(int nextToButton) const {
    const QPushButton* button = Button(nextToButton);
    const QRect r(button->mapTo(this, QPoint(0, 0)), button->size());
    return {r.left() - kStripWidth - 3, r.top() + 2, kStripWidth, r.height() - 4};
}

void CProgBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    auto paintStrip = [&](int button, const std::function<bool()>& armed) {
        painter.fillRect(StripRect(button),
                         armed && armed() ? QColor(255, 255, 0) : QColor(128, 128, 128));
    };
    paintStrip(35008, serialArmed);
    paintStrip(35007, specialArmed);
}

void CProgBar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton && at.x() < 5 && at.y() < 5 && onHiddenTest)
        onHiddenTest();
    QWidget::mouseDoubleClickEvent(event);
}
