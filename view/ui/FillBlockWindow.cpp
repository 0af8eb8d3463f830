/*
 * Builds a one-line dialog for a fill value, whose starting text, digit limit and hint come from
 * the model. Each edit goes to the model through EditValue as it is made, so the window has no
 * accept() of its own and needs no field for the edit.
 */
#include "view/ui/FillBlockWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/FillBlockDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CFillBlockWindow::CFillBlockWindow(CFillBlockDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("fillBlock");
    setWindowTitle(QString::fromStdString(CFillBlockDlg::Caption()));
    QLineEdit* value =
        ViewDialogParts::HexEdit("valueEdit", m_model.Shown(), m_model.Digits(), this);
    ViewDialogParts::Follow(value, [this](const std::string& t) { return m_model.EditValue(t); });
    auto* label = new QLabel("&Value:", this);
    // Makes Alt+V on the label move the focus to the edit.
    label->setBuddy(value);
    auto* hint = new QLabel(QString::fromStdString(m_model.Hint()), this);
    hint->setObjectName("hint");

    auto* row = new QHBoxLayout;
    row->addWidget(DialogParts::Picture(ID_EDIT_FILL_BLOCK, this));
    row->addSpacing(8);
    row->addWidget(label);
    row->addWidget(value);
    row->addWidget(hint);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(DialogParts::OkButtons(this));
    // Typing at once replaces the value shown.
    value->selectAll();
    value->setFocus();
}
