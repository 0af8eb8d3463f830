#include "specials/ui/Special42Window.h"

#include "platform/UiServices.h"
#include "specials/Special42Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The labels of the byte boxes by box.
const std::map<int, const char*> kByteLabels = {
    {1428, "1512"}, {1429, "1513"}, {1430, "1514"}, {1431, "1515"}};

} // namespace

CSpecial42Window::CSpecial42Window(CSpecial42Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special258");
    setWindowTitle(QString::fromStdString(model.Caption()));
    auto* note = new QLabel(
        "Note: for normal operation Status should be 00. Press F1 for device info.", this);
    note->setObjectName("1516");
    note->setWordWrap(true);
    note->setVisible(m_model.ShowsNote());

    const SpecialDataPage page{MakeBytes(), note, [this](bool boxes) { Refresh(boxes); }, true};
    LayOutSpecialDataPage(*this, m_model, page, m_progs, m_autos, &m_edit);
    Refresh(true);
}

QWidget* CSpecial42Window::MakeBytes() {
    auto* group = new QGroupBox("Special Bytes", this);
    auto* form = new QFormLayout(group);
    for (int id : CSpecial42Dlg::kByteBoxes) {
        if (!m_model.ShowsBox(id))
            continue;
        auto* label = new QLabel(QString::fromStdString(m_model.BoxLabel(id)), group);
        label->setObjectName(kByteLabels.at(id));
        QLineEdit* edit = MakeSpecialByteEdit(*group, id);
        FollowSpecialBox(
            edit, [this, id](const std::string& text) { return m_model.OnBoxEdited(id, text); },
            [this, id] { return m_model.BoxText(id); }, [this] { Refresh(); });
        form->addRow(label, edit);
        m_edits[id] = edit;
    }
    auto* locks = new QHBoxLayout;
    for (int id : CSpecial42Dlg::kLockBoxes)
        if (QCheckBox* box = MakeBit(*group, id))
            locks->addWidget(box);
    locks->addStretch(1);
    form->addRow("Lock Bits:", locks);
    if (QCheckBox* clock = MakeBit(*group, CSpecial42Dlg::kClockBox))
        form->addRow("Clock:", clock);
    return group;
}

QCheckBox* CSpecial42Window::MakeBit(QWidget& group, int id) {
    if (!m_model.ShowsBox(id))
        return nullptr;
    auto* box = new QCheckBox(QString::fromStdString(m_model.BoxLabel(id)), &group);
    box->setObjectName(SpecialControlName(id));
    connect(box, &QCheckBox::clicked, this, [this, id](bool on) {
        m_model.OnBitClicked(id, on);
        Refresh();
    });
    m_bits[id] = box;
    return box;
}

void CSpecial42Window::Refresh(bool withBoxes) {
    for (auto& [id, edit] : m_edits) {
        // A user's typing stands as typed; boxes are refilled after a read.
        if (withBoxes)
            edit->setText(QString::fromStdString(m_model.BoxText(id)));
        edit->setEnabled(m_model.FieldsEnabled());
    }
    for (auto& [id, box] : m_bits) {
        box->setChecked(m_model.BitChecked(id));
        box->setEnabled(m_model.FieldsEnabled());
    }
    m_edit->setEnabled(m_model.EditEnabled());
    m_edit->setChecked(m_model.EditChecked());
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunSpecial42Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial42Window, CSpecial42Dlg>(dialog, parent);
}
