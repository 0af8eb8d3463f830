/*
 * Offers two radio buttons and stores the chosen skip, 1 or 3, in the model as soon as it changes.
 * The buttons share the dialog as parent and so exclude each other.
 */
#include "view/ui/PasteSpecialWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/PasteSpecialDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

CPasteSpecialWindow::CPasteSpecialWindow(CPasteSpecialDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("pasteSpecial");
    setWindowTitle(QString::fromStdString(CPasteSpecialDlg::Caption()));
    auto* one = new QRadioButton("Skip &1 byte", this);
    one->setObjectName("skip1Radio");
    auto* three = new QRadioButton("Skip &3 bytes", this);
    three->setObjectName("skip3Radio");
    // Sets the model to match the button checked below, whatever skip it held before; the
    // connections do not exist yet, so checking the button would not do it.
    m_model.SetSkip(1);
    one->setChecked(true);
    // A change toggles both buttons; only the one switched on sets the skip.
    connect(one, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model.SetSkip(1);
    });
    connect(three, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model.SetSkip(3);
    });
    auto* radios = new QHBoxLayout;
    radios->addWidget(one);
    radios->addWidget(three);
    radios->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(
        ViewDialogParts::Head(ID_EDIT_PASTE_SPECIAL, CPasteSpecialDlg::Explanation(), this));
    column->addLayout(radios);
    column->addWidget(DialogParts::OkButtons(this));
}
