#include "specials/ui/OptionByteWindow.h"

#include "platform/UiServices.h"
#include "specials/OptionByteDlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

COptionByteWindow::COptionByteWindow(COptionByteDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QString("special%1").arg(model.Idd()));
    setWindowTitle(QString::fromStdString(model.Caption()));
    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);

    // The rows with the note that belongs to them; the values and the read-back beside.
    auto* left = new QVBoxLayout;
    left->addWidget(MakeSpecialRowsGroup(
        *this, m_model, [this] { Refresh(); }, m_progs, m_autos));
    if (const std::string note = m_model.Note(); !note.empty()) {
        auto* label = new QLabel(QString::fromStdString(note), this);
        label->setObjectName("1232");
        label->setWordWrap(true);
        left->addWidget(label);
    }
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    if (QWidget* values = MakeValues())
        right->addWidget(values);
    if (QWidget* state = MakeState())
        right->addWidget(state);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeSpecialDoneButton(*this, m_model));

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(middle);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(420);
    Refresh();
}

QWidget* COptionByteWindow::MakeValues() {
    const std::vector<OptionBox> boxes = m_model.Boxes();
    if (boxes.empty())
        return nullptr;
    auto* group = new QGroupBox("Values to Write", this);
    auto* form = new QFormLayout(group);
    for (const OptionBox& b : boxes) {
        auto* edit = new QLineEdit(QString::fromStdString(m_model.BoxText(b.id)), group);
        edit->setObjectName(SpecialControlName(b.id));
        edit->setMaxLength(b.digits);
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QString(b.digits + 2, 'W')));
        const int id = b.id;
        // The digits are shown as the device notes write them.
        FollowSpecialBox(
            edit, [this, id](const std::string& text) { return m_model.OnBoxEdited(id, text); },
            [this, id] { return m_model.BoxText(id); });
        form->addRow(QString::fromStdString(b.label), edit);
    }
    return group;
}

QWidget* COptionByteWindow::MakeState() {
    const std::vector<OptionStateRow> rows = m_model.StateRows();
    if (rows.empty())
        return nullptr;
    auto* group = new QGroupBox("State of device in socket", this);
    group->setObjectName("1233");
    auto* form = new QFormLayout(group);
    for (const OptionStateRow& r : rows) {
        auto* label = new QLabel(QString::fromStdString(r.label), group);
        label->setObjectName(SpecialControlName(r.labelId));
        auto* value = new QLabel(group);
        value->setObjectName(SpecialControlName(r.valueId));
        value->setMinimumWidth(
            value->fontMetrics().horizontalAdvance(QString::fromStdString(r.widest)));
        form->addRow(label, value);
        m_stateLabels[r.valueId] = label;
        m_state[r.valueId] = value;
    }
    auto* read = new QPushButton("Read", group);
    read->setObjectName("1098");
    read->setAutoDefault(false);
    connect(read, &QPushButton::clicked, this, [this] {
        m_model.OnRead();
        Refresh();
    });
    form->addRow(read);
    return group;
}

void COptionByteWindow::Refresh() {
    for (auto& [id, value] : m_state) {
        value->setText(QString::fromStdString(m_model.StateText(id)));
        value->setEnabled(m_model.StateRead());
        m_stateLabels[id]->setEnabled(m_model.StateRead());
    }
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunOptionByteWindow(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<COptionByteWindow, COptionByteDlg>(dialog, parent);
}
