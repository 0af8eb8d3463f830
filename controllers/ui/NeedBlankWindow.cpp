/*
 * Shows a warning with three choices and ends with the code the model returns for the one taken.
 * Each path calls done with that code instead of accept, so exec hands the model's value to the
 * caller unchanged.
 */
#include "controllers/ui/NeedBlankWindow.h"

#include "controllers/NeedBlankDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CNeedBlankWindow::CNeedBlankWindow(CNeedBlankDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("needBlankDevice");
    setWindowTitle("Need Blank Device");

    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QLabel(QString::fromStdString(CNeedBlankDlg::GetText()), this);
    text->setObjectName("needBlankText");
    text->setWordWrap(true);
    // Sets the width at which the wrapped text breaks, about sixty characters.
    text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 60);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    auto* abort = buttons->addButton("Abort", QDialogButtonBox::RejectRole);
    abort->setObjectName("abortButton");
    // ActionRole raises neither accepted nor rejected in the button box, so Ignore needs its own
    // clicked connection.
    auto* ignore = buttons->addButton("Ignore", QDialogButtonBox::ActionRole);
    ignore->setObjectName("ignoreButton");
    connect(ok, &QPushButton::clicked, this, [this] { done(m_model.OnOK()); });
    connect(abort, &QPushButton::clicked, this, &CNeedBlankWindow::reject);
    connect(ignore, &QPushButton::clicked, this, [this] { done(m_model.OnIgnore()); });

    auto* message = new QHBoxLayout;
    message->addWidget(icon);
    message->addWidget(text, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(message);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

// Escape and the close box come through here as well as Abort; without the override they would
// return QDialog::Rejected instead of the model's code.
void CNeedBlankWindow::reject() { done(m_model.OnCancel()); }
