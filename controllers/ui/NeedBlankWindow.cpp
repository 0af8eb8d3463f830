#include "controllers/ui/NeedBlankWindow.h"

#include "controllers/NeedBlankDlg.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
constexpr int kTextWidthChars = 52;
} // namespace

CNeedBlankWindow::CNeedBlankWindow(CNeedBlankDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("needBlank");
    setWindowTitle("Need Blank Device");
    m_model.OnInitDialog();
    auto* layout = new QVBoxLayout(this);
    auto* message = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize));
    icon->setAlignment(Qt::AlignTop);
    message->addWidget(icon);
    // The text's paragraphs start at the margin.
    QString body = QString::fromStdString(LoadString(CNeedBlankDlg::kTextId));
    body.replace("\n ", "\n");
    auto* text = new QLabel(body, this);
    text->setObjectName("text");
    text->setWordWrap(true);
    text->setMinimumWidth(fontMetrics().averageCharWidth() * kTextWidthChars);
    message->addWidget(text, 1);
    layout->addLayout(message);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName("ok");
    ok->setDefault(true);
    QPushButton* abort = buttons->addButton("Abort", QDialogButtonBox::RejectRole);
    abort->setObjectName("abort");
    QPushButton* ignore = buttons->addButton("Ignore", QDialogButtonBox::ActionRole);
    ignore->setObjectName("ignore");
    connect(ok, &QPushButton::clicked, this, &CNeedBlankWindow::accept);
    connect(abort, &QPushButton::clicked, this, &CNeedBlankWindow::reject);
    connect(ignore, &QPushButton::clicked, this, [this] { done(m_model.OnIgnore()); });
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CNeedBlankWindow::accept() { done(m_model.OnOK()); }

void CNeedBlankWindow::reject() { done(m_model.OnCancel()); }
