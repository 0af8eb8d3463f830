/*
 * Edits the settings that newly opened files start with, using the shared CFileSettingsControls
 * plus the auto-close box. ShowModel fills the controls, after which each change goes to the model
 * as it is made. The file address is the exception: it stays in its edit until accept hands it
 * over for checking.
 */
#include "buffer/ui/FileDefaultsWindow.h"

#include "buffer/FileDefaultsDlg.h"
#include "buffer/ui/FileSettingsControls.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFileDefaultsWindow::CFileDefaultsWindow(CFileDefaultsDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("defaultFileSettings");
    setWindowTitle("Default File Settings");

    auto* group = new QGroupBox("Opening File", this);
    m_controls = new CFileSettingsControls(CFileDefaultsDlg::Formats(), "&Empty fill:*", group);
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(m_controls);
    inside->addSpacing(group->fontMetrics().height() / 2);
    inside->addWidget(DialogParts::Note("Applies to all future files", group));

    m_autoClose = new QCheckBox("Auto &Close All Open Files on 'Read'", this);
    m_autoClose->setObjectName("autoCloseOnRead");
    auto* fillNote = DialogParts::Note("* Also used for New, Read and Uploaded files", this);

    QDialogButtonBox* buttons = DialogParts::OkButtons(this);
    QPushButton* reset = buttons->addButton("&Reset", QDialogButtonBox::ResetRole);
    reset->setObjectName("resetButton");
    reset->setAutoDefault(false);
    // Reset changes only the model, so the controls have to be filled again afterwards.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_model.Reset();
        ShowModel();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(DialogParts::Picture(ID_SETTINGS_FILE_DEFAULTS, this));
    top->addWidget(group, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(m_autoClose);
    page->addWidget(fillNote);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);

    // The first fill comes before the connections, so that showing the model cannot count as a
    // change by the user.
    ShowModel();
    m_controls->Connect(m_model);
    // The clicked signal comes from the user only; setChecked in ShowModel does not raise it, so a
    // later Reset does not echo back into the model.
    connect(m_autoClose, &QCheckBox::clicked, this,
            [this](bool checked) { m_model.SetAutoClose(checked); });
}

void CFileDefaultsWindow::ShowModel() {
    m_controls->ShowModel(m_model);
    m_autoClose->setChecked(m_model.GetAutoClose());
}

void CFileDefaultsWindow::accept() {
    // CFileSettingsControls::Connect has no handler for the address, so its text must be copied
    // before OnOK looks at it.
    m_model.fileAddressText = m_controls->address->text().toStdString();
    // A refusal keeps the dialog open, with the address selected for retyping.
    if (!m_model.OnOK()) {
        DialogParts::SelectForCorrection(m_controls->address);
        return;
    }
    QDialog::accept();
}
