/*
 * Builds a dialog that asks for an address and for the column the caret should go to. Both
 * controls report to the model as soon as they change, so OK has nothing left to collect and the
 * window needs no accept() of its own. The starting address and column are read from the model
 * once, here.
 */
#include "view/ui/GotoAddrWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/GotoAddrDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Enough for any 32-bit address.
constexpr int kDigits = 8;
} // namespace

CGotoAddrWindow::CGotoAddrWindow(CGotoAddrDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("gotoAddress");
    setWindowTitle(QString::fromStdString(CGotoAddrDlg::Caption()));
    QLineEdit* address = ViewDialogParts::HexEdit(
        "addressEdit", CGotoAddrDlg::Shown(m_model.GetAddress()), kDigits, this);
    ViewDialogParts::Follow(address,
                            [this](const std::string& t) { return m_model.EditAddress(t); });
    auto* label = new QLabel("&Address:", this);
    // Makes Alt+A on the label move the focus to the edit.
    label->setBuddy(address);
    auto* fields = new QHBoxLayout;
    fields->addWidget(label);
    fields->addWidget(address);
    fields->addWidget(new QLabel("(Up to 8 hex digits)", this));
    fields->addStretch(1);

    // As the parent of both radio buttons, the group box also makes them exclusive.
    auto* mode = new QGroupBox("Edit Mode:", this);
    mode->setObjectName("editMode");
    auto* hex = new QRadioButton("&Hexadecimal", mode);
    hex->setObjectName("hexRadio");
    auto* ascii = new QRadioButton("A&SCII", mode);
    // Column 1 starts with ASCII chosen, any other value with hexadecimal.
    ascii->setObjectName("asciiRadio");
    (m_model.GetColumn() == 1 ? ascii : hex)->setChecked(true);
    // One connection serves both buttons: choosing hexadecimal switches this one off and so calls
    // SetAscii(false). It is made after the starting choice, which therefore does not call back
    // into the model.
    connect(ascii, &QRadioButton::toggled, this, [this](bool on) { m_model.SetAscii(on); });
    auto* radios = new QHBoxLayout(mode);
    radios->addWidget(hex);
    radios->addWidget(ascii);
    radios->addStretch(1);

    auto* head = new QHBoxLayout;
    head->addWidget(DialogParts::Picture(ID_EDIT_GOTO, this), 0, Qt::AlignTop);
    auto* controls = new QVBoxLayout;
    controls->addLayout(fields);
    controls->addWidget(mode);
    head->addLayout(controls, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addWidget(DialogParts::OkButtons(this));
    address->selectAll();
    address->setFocus();
}
