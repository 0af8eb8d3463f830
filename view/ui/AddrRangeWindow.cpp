/*
 * Builds a small form with two hex edits, one for each end of an address range, and ties both to
 * the model. Every accepted edit reaches the model through EditFrom or EditTo while the user
 * types, so nothing is read from the boxes at the end. On OK, accept() lets the model finish and
 * then closes the window.
 */
#include "view/ui/AddrRangeWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/AddrRangeDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Eight hex digits cover any 32-bit address, up to FFFFFFFF.
constexpr int kDigits = 8;
} // namespace

CAddrRangeWindow::CAddrRangeWindow(CAddrRangeDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("addressRange");
    setWindowTitle(QString::fromStdString(m_model.Caption()));
    m_from = ViewDialogParts::HexEdit("fromEdit", CAddrRangeDlg::Shown(m_model.GetFrom()), kDigits,
                                      this);
    m_to = ViewDialogParts::HexEdit("toEdit", CAddrRangeDlg::Shown(m_model.GetTo()), kDigits, this);
    ViewDialogParts::Follow(m_from, [this](const std::string& t) { return m_model.EditFrom(t); });
    ViewDialogParts::Follow(m_to, [this](const std::string& t) { return m_model.EditTo(t); });
    auto* fields = new QFormLayout;
    fields->addRow("&From", m_from);
    fields->addRow("&To", m_to);
    fields->addRow("", new QLabel("(Up to 8 hex digits)", this));

    auto* column = new QVBoxLayout(this);
    column->addLayout(
        ViewDialogParts::Head(ID_EDIT_DEFINE_BLOCK, CAddrRangeDlg::Explanation(), this));
    column->addLayout(fields);
    column->addWidget(DialogParts::OkButtons(this));
    // Typing at once replaces the selected start address.
    m_from->selectAll();
    m_from->setFocus();
}

void CAddrRangeWindow::accept() {
    // The model finishes while the dialog is still open; the base call then closes it as accepted.
    m_model.OnOK();
    QDialog::accept();
}
