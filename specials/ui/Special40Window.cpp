#include "specials/ui/Special40Window.h"

#include "platform/UiServices.h"
#include "specials/Special40Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSpecial40Window::CSpecial40Window(CSpecial40Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special257");
    setWindowTitle(QString::fromStdString(model.Caption()));
    const SpecialDataPage page{MakeBytes(), nullptr, [this](bool boxes) { Refresh(boxes); }, false};
    LayOutSpecialDataPage(*this, m_model, page, m_progs, m_autos, &m_edit);
    Refresh(true);
}

QWidget* CSpecial40Window::MakeBytes() {
    auto* group = new QGroupBox("Special Bytes", this);
    auto* form = new QFormLayout(group);
    const bool several = m_model.Data().Layout().fuseCount > 1;
    const struct {
        int id;
        const char* label;
    } boxes[] = {{1324, several ? "Fuse Bits (Low):" : "Fuse Bits:"},
                 {1326, "Fuse Bits (High):"},
                 {1327, "Fuse Bits (Extd):"},
                 {1325, "Lock Bits:"},
                 {CSpecial40Dlg::kCalibrationBox, "Calibration Byte Address:"}};
    for (const auto& b : boxes) {
        if (!m_model.ShowsBox(b.id))
            continue;
        QLineEdit* edit = MakeSpecialByteEdit(*group, b.id);
        if (b.id == CSpecial40Dlg::kCalibrationBox) {
            edit->setMaxLength(2 * m_model.Data().Layout().calibrationWidth);
            edit->setMaximumWidth(fontMetrics().horizontalAdvance("WWWWWWWW"));
        }
        const int id = b.id;
        FollowSpecialBox(
            edit, [this, id](const std::string& text) { return m_model.OnBoxEdited(id, text); },
            [this, id] { return m_model.BoxText(id); }, [this] { Refresh(); });
        form->addRow(b.label, edit);
        m_edits[b.id] = edit;
    }
    m_warning = new QLabel("*Warning: This file location does not contain FF", group);
    m_warning->setObjectName("1509");
    form->addRow(m_warning);
    return group;
}

void CSpecial40Window::Refresh(bool withBoxes) {
    for (auto& [id, edit] : m_edits) {
        // A user's typing stands as typed; boxes are refilled after a read.
        if (withBoxes)
            edit->setText(QString::fromStdString(m_model.BoxText(id)));
        edit->setEnabled(m_model.FieldsEnabled());
    }
    m_warning->setVisible(m_model.CalibrationWarning());
    m_edit->setEnabled(m_model.EditEnabled());
    m_edit->setChecked(m_model.EditChecked());
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunSpecial40Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial40Window, CSpecial40Dlg>(dialog, parent);
}
