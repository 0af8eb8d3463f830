/*
 * Lays out a dialog with an extension field and a format list over a CAddExtDlg. The widgets alone
 * hold what is entered until accept() copies both values into the model, whose OnOK then decides
 * whether the window closes. The model is kept by reference, so it has to outlive the window.
 */
#include "buffer/ui/AddExtWindow.h"

#include "buffer/AddExtDlg.h"
#include "buffer/ui/FileSettingsControls.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CAddExtWindow::CAddExtWindow(CAddExtDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("addExtension");
    setWindowTitle("Add Extension");

    m_extension = new QLineEdit(this);
    m_extension->setObjectName("extension");
    m_extension->setMaxLength(static_cast<int>(CAddExtDlg::kMaxLength));
    DialogParts::MakeUpperCase(m_extension, static_cast<int>(CAddExtDlg::kMaxLength));
    m_format = NewFormatList(CAddExtDlg::Formats(), "formatList", this);
    // The row of the list is the model's format index: accept() hands currentIndex() back as it
    // is, so the list must keep the order of Formats().
    m_format->setCurrentIndex(m_model.GetFormatIndex());

    auto* extensionLabel = new QLabel("&Extension:", this);
    extensionLabel->setBuddy(m_extension);
    auto* formatLabel = new QLabel("&Format:", this);
    formatLabel->setBuddy(m_format);
    auto* dotted = new QHBoxLayout;
    dotted->setSpacing(2);
    dotted->addWidget(new QLabel(".", this));
    dotted->addWidget(m_extension);
    dotted->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(extensionLabel, 0, 0);
    grid->addLayout(dotted, 0, 1);
    grid->addWidget(formatLabel, 1, 0);
    grid->addWidget(m_format, 1, 1, Qt::AlignLeft);
    auto* note =
        DialogParts::Note("Up to 5 character file extension to associate with a file format", this);
    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    controls->addWidget(note);

    QDialogButtonBox* buttons = DialogParts::OkButtons(this);
    auto* top = new QHBoxLayout;
    top->addWidget(DialogParts::Picture(ID_SETTINGS_EXTENSIONS, this));
    top->addLayout(controls, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addSpacing(note->fontMetrics().height() / 2);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // The window is fixed at its size hint, so the note is capped a little wider than the grid, or
    // its long sentence could set the window's width. The grid must have its rows by now for its
    // hint to count.
    note->setMaximumWidth(grid->sizeHint().width() + note->fontMetrics().averageCharWidth() * 8);
}

void CAddExtWindow::accept() {
    m_model.SetText(m_extension->text().toStdString());
    m_model.ChooseFormat(m_format->currentIndex());
    // Both values must be in the model before OnOK judges them. On a refusal QDialog::accept() is
    // not reached, so the dialog stays open.
    if (!m_model.OnOK()) {
        DialogParts::SelectForCorrection(m_extension);
        return;
    }
    QDialog::accept();
}
