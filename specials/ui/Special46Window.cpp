#include "specials/ui/Special46Window.h"

#include "platform/UiServices.h"
#include "specials/Special46Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSpecial46Window::CSpecial46Window(CSpecial46Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special259");
    setWindowTitle(QString::fromStdString(model.Caption()));
    const SpecialDataPage page{MakeByte(), nullptr, [this](bool boxes) { Refresh(boxes); }, false};
    LayOutSpecialDataPage(*this, m_model, page, m_progs, m_autos, &m_edit);
    Refresh(true);
}

QWidget* CSpecial46Window::MakeByte() {
    auto* group = new QGroupBox("Configuration Byte", this);
    auto* form = new QFormLayout(group);
    m_byte = MakeSpecialByteEdit(*group, CSpecial46Dlg::kByteBox);
    FollowSpecialBox(
        m_byte, [this](const std::string& text) { return m_model.OnBoxEdited(text); },
        [this] { return m_model.BoxText(); }, [this] { Refresh(); });
    form->addRow("Value:", m_byte);
    auto* notes = new QLabel("F1 for Device Notes", group);
    notes->setObjectName("notes");
    form->addRow(notes);
    return group;
}

void CSpecial46Window::Refresh(bool withBox) {
    // A user's typing stands as typed; the box is refilled after a read.
    if (withBox)
        m_byte->setText(QString::fromStdString(m_model.BoxText()));
    m_byte->setEnabled(m_model.FieldsEnabled());
    m_edit->setEnabled(m_model.EditEnabled());
    m_edit->setChecked(m_model.EditChecked());
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunSpecial46Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial46Window, CSpecial46Dlg>(dialog, parent);
}
