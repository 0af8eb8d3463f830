/*
 * Shows the model's help text above a linked view that works directly on the model's ranges, with
 * the two buttons below. The window does no checking of its own and leaves that to the model's
 * OnOK.
 */
#include "controllers/ui/AppendSpecWindow.h"

#include "controllers/AppendSpecDlg.h"
#include "controllers/ui/LinkedRangesView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAppendSpecWindow::CAppendSpecWindow(CAppendSpecDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("appendRanges");
    setWindowTitle("Append Program Ranges");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    m_ranges = new CLinkedRangesView("Device Address Range", m_model.Ranges(), this);

    auto* buttons = new QDialogButtonBox(this);
    auto* program = buttons->addButton("&Program", QDialogButtonBox::AcceptRole);
    program->setObjectName("programButton");
    program->setDefault(true);
    auto* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    // Tied to the click and not to accept, so that a refusal by OnOK leaves the window open with
    // the entries in place.
    connect(program, &QPushButton::clicked, this, [this] {
        if (m_model.OnOK())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addWidget(m_ranges);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // Wrapped text has no natural width, so it takes at least that of the ranges view.
    help->setMinimumWidth(m_ranges->sizeHint().width());
}
