#include "controllers/ui/NextSerialWindow.h"

#include "controllers/SerialNumDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr uint32_t IDS_NEXT_HELP = 3533;
}

CNextSerialWindow::CNextSerialWindow(CSerialNumDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("nextSerialNumber");
    setWindowTitle("Next Serial Number");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("nextSerialEdit");
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setMaxLength(m_model.GetTextLength());
    auto* label = new QLabel("Next Serial Number:", this);
    label->setBuddy(m_edit);
    auto* hint = new QLabel(QString::fromStdString(m_model.HintText()), this);
    hint->setObjectName("formatHint");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* help = new QLabel(QString::fromStdString(LoadString(IDS_NEXT_HELP)), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);
    help->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, 'x')));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CNextSerialWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNextSerialWindow::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(help, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(label);
    page->addWidget(m_edit);
    page->addWidget(hint);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void CNextSerialWindow::accept() {
    if (m_model.EnterNextSerial(m_edit->text().toUpper().toStdString()))
        QDialog::accept();
    else
        MessageBeep(BeepKind::Asterisk);
}
