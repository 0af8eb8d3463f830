/*
 * Asks for a device code and lets the model decide whether it selects anything. The OK button
 * leads to accept(), which hands the typed text to the model and closes the dialog only if the
 * model agrees.
 */
#include "devices/ui/TypeByCodeWindow.h"

#include "devices/TypeByCodeDlg.h"
#include "ui/DialogParts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CTypeByCodeWindow::CTypeByCodeWindow(CTypeByCodeDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("typeByCode");
    setWindowTitle("Device Type Selection by KVX Code");
    m_code = new QLineEdit(this);
    m_code->setObjectName("deviceCode");
    m_code->setMaxLength(static_cast<int>(CTypeByCodeDlg::kCodeLength));
    DialogParts::MakeUpperCase(m_code, static_cast<int>(CTypeByCodeDlg::kCodeLength));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTypeByCodeWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTypeByCodeWindow::reject);
    auto* form = new QFormLayout(this);
    form->addRow("&KVX Code (4 hex digits):", m_code);
    form->addRow(buttons);
    DialogParts::FixSizeForCaption(this);
}

// Overrides the dialog's own accept so that a refused code keeps it open; the text is then
// selected, and the next key typed replaces it.
void CTypeByCodeWindow::accept() {
    if (m_model.Ok(m_code->text().toStdString()))
        QDialog::accept();
    else
        m_code->selectAll();
}
