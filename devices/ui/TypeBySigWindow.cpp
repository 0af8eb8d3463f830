/*
 * Builds the dialog for selection by signature and passes its input to the model. The adapter box
 * writes to the model as soon as it is toggled, while OK calls the model's Ok() and closes. The
 * category buttons are connected to nothing.
 */
#include "devices/ui/TypeBySigWindow.h"

#include "devices/TypeBySigDlg.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CTypeBySigWindow::CTypeBySigWindow(CTypeBySigDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("typeBySignature");
    setWindowTitle("Device Type Selection by Silicon Signature");

    auto* kinds = new QGroupBox("Device category", this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    const char* const texts[] = {"EPROMs, Flash, EEPROMs - 24, 28, 32, 40, 42, 44 pins",
                                 "87C51 Family", "Logic", "Other"};
    // Only index 0 is checked and enabled, so the user cannot move the choice to another category.
    for (int i = 0; i < 4; ++i) {
        auto* kind = new QRadioButton(texts[i], kinds);
        kind->setObjectName(QString("category%1").arg(i));
        kind->setChecked(i == 0);
        kind->setEnabled(i == 0);
        kindsLayout->addWidget(kind);
    }
    auto* sk570 = new QCheckBox("Using SK570", this);
    sk570->setObjectName("usingSk570");
    // toggled fires on changes only: an untouched box leaves the model's value as it was, and
    // Cancel does not take back a change already made.
    connect(sk570, &QCheckBox::toggled, this, [this](bool on) { m_model.SetUsingSk570(on); });

    auto* warning = new QLabel(QString::fromStdString(LoadString(CTypeBySigDlg::kHelpText)), this);
    warning->setObjectName("signatureHelp");
    warning->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTypeBySigWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTypeBySigWindow::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(kinds);
    page->addWidget(sk570);
    page->addWidget(warning);
    page->addWidget(buttons);
    // A label that wraps has no natural width of its own; the width of the group keeps it from
    // becoming a narrow column.
    warning->setMinimumWidth(kinds->sizeHint().width());
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void CTypeBySigWindow::accept() {
    m_model.Ok();
    QDialog::accept();
}
