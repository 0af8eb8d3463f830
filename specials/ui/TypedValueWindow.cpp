#include "specials/ui/TypedValueWindow.h"

#include "specials/TypedValueDlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CTypedValueWindow::CTypedValueWindow(CTypedValueDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QString("special%1").arg(model.Idd()));
    setWindowTitle(QString::fromStdString(model.Caption()));
    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    QGroupBox* rows = MakeSpecialRowsGroup(
        *this, m_model, [this] { Refresh(); }, m_progs, m_autos,
        [this](int row) { return MakeFields(row); });
    page->addWidget(rows);
    if (m_model.ShowsState())
        page->addWidget(MakeState());

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* done = MakeSpecialDoneButton(*this, m_model);
    // A refused entry keeps the dialog open with the stored value back in the box.
    connect(done, &QPushButton::clicked, this, [this] { Refresh(); });
    bottom->addWidget(done);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // The help text's lines unbroken where they fit beside the rows.
    int helpWidth = rows->sizeHint().width() - top->itemAt(0)->sizeHint().width();
    for (const QString& line : help->text().split('\n'))
        helpWidth = std::max(helpWidth, help->fontMetrics().horizontalAdvance(line) + 4);
    help->setMinimumWidth(std::min(helpWidth, 560));
    Refresh();
}

QWidget* CTypedValueWindow::MakeFields(int row) {
    bool any = false;
    for (const TypedValueBox& box : m_model.Boxes())
        any = any || box.row == row;
    if (!any)
        return nullptr;
    auto* fields = new QWidget(this);
    auto* line = new QHBoxLayout(fields);
    line->setContentsMargins(0, 0, 0, 0);
    for (const TypedValueBox& box : m_model.Boxes()) {
        if (box.row != row)
            continue;
        if (!box.label.empty())
            line->addWidget(new QLabel(QString::fromStdString(box.label), fields));
        auto* edit = new QLineEdit(QString::fromStdString(box.text), fields);
        edit->setObjectName(SpecialControlName(box.id));
        edit->setMaxLength(box.maxLength);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QString(box.maxLength + 2, 'W')));
        const int id = box.id;
        connect(edit, &QLineEdit::textEdited, this, [this, edit, id](const QString& text) {
            // Hexadecimal digits are shown as the device notes write them.
            if (text != text.toUpper()) {
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            }
            m_model.OnBoxEdited(id, edit->text().toStdString());
        });
        line->addWidget(edit);
        m_boxes[id] = edit;
    }
    if (m_model.BoxNoteRow() == row) {
        auto* note = new QLabel(QString::fromStdString(m_model.BoxNote()), fields);
        note->setObjectName("note");
        line->addWidget(note);
    }
    line->addStretch(1);
    return fields;
}

QWidget* CTypedValueWindow::MakeState() {
    auto* group = new QGroupBox(QString::fromStdString(m_model.StateTitle()), this);
    group->setObjectName("1233");
    auto* grid = new QGridLayout(group);
    int line = 0;
    for (const DeviceStateLine& state : m_model.StateLines()) {
        auto* label = new QLabel(QString::fromStdString(state.label), group);
        label->setObjectName(SpecialControlName(state.labelId));
        auto* value = new QLabel(group);
        value->setObjectName(SpecialControlName(state.valueId));
        value->setMinimumWidth(fontMetrics().horizontalAdvance("00-00W"));
        grid->addWidget(label, line, 0);
        grid->addWidget(value, line, 1);
        m_state.emplace_back(label, value);
        ++line;
    }
    auto* read = new QPushButton("Read", group);
    read->setObjectName(SpecialControlName(m_model.ReadId()));
    read->setAutoDefault(false);
    connect(read, &QPushButton::clicked, this, [this] {
        m_model.OnRead();
        Refresh();
    });
    grid->addWidget(read, 0, 3, std::max(line, 1), 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(2, 1);
    return group;
}

void CTypedValueWindow::Refresh() {
    for (const TypedValueBox& box : m_model.Boxes()) {
        const auto edit = m_boxes.find(box.id);
        const QString text = QString::fromStdString(box.text);
        if (edit != m_boxes.end() && edit->second->text() != text)
            edit->second->setText(text);
    }
    const std::vector<DeviceStateLine>& lines = m_model.StateLines();
    for (size_t i = 0; i < m_state.size() && i < lines.size(); ++i) {
        m_state[i].second->setText(QString::fromStdString(lines[i].text));
        m_state[i].first->setEnabled(lines[i].filled);
        m_state[i].second->setEnabled(lines[i].filled);
    }
    RefreshSpecialRows(m_model, m_progs, m_autos);
    if (const auto focus = m_boxes.find(m_model.TakeFocusBox()); focus != m_boxes.end()) {
        focus->second->setFocus();
        focus->second->selectAll();
    }
}

int RunTypedValueWindow(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CTypedValueWindow, CTypedValueDlg>(dialog, parent);
}
