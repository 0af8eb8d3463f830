#include "specials/ui/Special28Window.h"

#include "platform/UiServices.h"
#include "specials/Special28Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSpecial28Window::CSpecial28Window(CSpecial28Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special184");
    setWindowTitle(QString::fromStdString(model.Caption()));
    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);

    auto* right = new QVBoxLayout;
    right->addWidget(MakeValues());
    right->addWidget(MakeState());
    auto* middle = new QHBoxLayout;
    middle->addWidget(MakeSpecialRowsGroup(
                          *this, m_model, [this] { Refresh(); }, m_progs, m_autos),
                      0, Qt::AlignTop);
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

QWidget* CSpecial28Window::MakeValues() {
    auto* group = new QGroupBox("Values to Write", this);
    auto* form = new QFormLayout(group);
    const struct {
        CSpecial28Dlg::Value which;
        int id;
        const char* label;
    } boxes[] = {{CSpecial28Dlg::FUSE, 1324, "Fuse Value:"},
                 {CSpecial28Dlg::LOCK, 1325, "Lock Bits:"}};
    for (const auto& b : boxes) {
        auto* edit = new QLineEdit(QString::fromStdString(m_model.ValueText(b.which)), group);
        edit->setObjectName(SpecialControlName(b.id));
        edit->setMaxLength(2);
        edit->setMaximumWidth(fontMetrics().horizontalAdvance("WWWW"));
        const CSpecial28Dlg::Value which = b.which;
        connect(edit, &QLineEdit::textEdited, this, [this, edit, which](const QString& text) {
            if (!m_model.OnValueEdited(which, text.toStdString())) {
                edit->setText(QString::fromStdString(m_model.ValueText(which)));
                MessageBeep(BeepKind::Asterisk);
            } else if (text != text.toUpper()) {
                // The digits are shown as the device notes write them.
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            }
        });
        form->addRow(b.label, edit);
        m_values[b.which] = edit;
    }
    return group;
}

QWidget* CSpecial28Window::MakeState() {
    auto* group = new QGroupBox("State of device in socket", this);
    group->setObjectName("1233");
    auto* form = new QFormLayout(group);
    const struct {
        CSpecial28Dlg::Value which;
        int labelId, valueId;
        const char* label;
    } rows[] = {{CSpecial28Dlg::FUSE, 1326, 1327, "Fuse value:"},
                {CSpecial28Dlg::LOCK, 1329, 1328, "Lock value:"}};
    for (const auto& r : rows) {
        m_stateLabels[r.which] = new QLabel(r.label, group);
        m_stateLabels[r.which]->setObjectName(SpecialControlName(r.labelId));
        m_state[r.which] = new QLabel(group);
        m_state[r.which]->setObjectName(SpecialControlName(r.valueId));
        form->addRow(m_stateLabels[r.which], m_state[r.which]);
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

void CSpecial28Window::Refresh() {
    for (int v : {CSpecial28Dlg::FUSE, CSpecial28Dlg::LOCK}) {
        const auto which = static_cast<CSpecial28Dlg::Value>(v);
        m_state[v]->setText(QString::fromStdString(m_model.StateText(which)));
        m_state[v]->setEnabled(m_model.StateRead());
        m_stateLabels[v]->setEnabled(m_model.StateRead());
    }
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunSpecial28Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial28Window, CSpecial28Dlg>(dialog, parent);
}
