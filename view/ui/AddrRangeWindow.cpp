#include "view/ui/AddrRangeWindow.h"

#include "view/AddrRangeDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLineEdit* HexEdit(const char* name, uint32_t value, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(CAddrRangeDlg::Shown(value)), parent);
    edit->setObjectName(name);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setMaxLength(9); // one more than fits, so that a ninth digit is refused, not lost
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("0000000000") + 12);
    return edit;
}

// Shows the model's answer to an edit, keeping the cursor where the user typed.
template <class Edit> void Follow(QLineEdit* edit, Edit apply) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, apply](const QString& text) {
        const CAddrRangeDlg::EditResult result = apply(text.toStdString());
        const QString shown = QString::fromStdString(result.text);
        if (shown != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(shown);
            edit->setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
        }
    });
}

} // namespace

CAddrRangeWindow::CAddrRangeWindow(CAddrRangeDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("addressRange");
    setWindowTitle(QString::fromStdString(m_model.Caption()));
    auto* picture = new QLabel(this);
    picture->setPixmap(
        QIcon::fromTheme("dialog-information", QIcon(":/pictures/result-info.svg")).pixmap(32, 32));
    auto* explanation = new QLabel(QString::fromStdString(CAddrRangeDlg::Explanation()), this);
    explanation->setObjectName("explanation");
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(300);

    m_from = HexEdit("fromEdit", m_model.GetFrom(), this);
    m_to = HexEdit("toEdit", m_model.GetTo(), this);
    Follow(m_from, [this](const std::string& t) { return m_model.EditFrom(t); });
    Follow(m_to, [this](const std::string& t) { return m_model.EditTo(t); });
    auto* fields = new QFormLayout;
    fields->addRow("&From", m_from);
    fields->addRow("&To", m_to);
    fields->addRow("", new QLabel("(Up to 8 hex digits)", this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddrRangeWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addWidget(explanation, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addLayout(fields);
    column->addWidget(buttons);
    m_from->selectAll();
    m_from->setFocus();
}

void CAddrRangeWindow::accept() {
    m_model.OnOK();
    QDialog::accept();
}
