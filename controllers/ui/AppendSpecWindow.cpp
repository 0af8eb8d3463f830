#include "controllers/ui/AppendSpecWindow.h"

#include "app/DialogParts.h"
#include "controllers/AppendSpecDlg.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDigits = 8;
constexpr const char* kEditNames[] = {"deviceFrom", "deviceTo", "fileFrom", "fileTo"};

} // namespace

CAppendSpecWindow::CAppendSpecWindow(CAppendSpecDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("appendSpec");
    setWindowTitle("Append Program Specification");
    m_model.OnInitDialog();
    auto* layout = new QVBoxLayout(this);
    auto* ranges = new QHBoxLayout;
    const char* titles[] = {"Device Address Range", "File Address Range"};
    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(titles[group], this);
        auto* grid = new QGridLayout(box);
        for (int row = 0; row < 2; ++row) {
            const int field = group * 2 + row;
            auto* edit = new QLineEdit(box);
            edit->setObjectName(kEditNames[field]);
            edit->setMaxLength(kDigits);
            DialogParts::MakeUpperCase(edit, kDigits);
            connect(edit, &QLineEdit::textEdited, this,
                    [this, field](const QString& text) { Edited(field, text); });
            m_edits[static_cast<size_t>(field)] = edit;
            auto* label = new QLabel(row == 0 ? "&From:" : "&To:", box);
            label->setBuddy(edit);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(new QLabel("h", box), row, 2);
        }
        ranges->addWidget(box);
    }
    layout->addLayout(ranges);
    QLabel* help =
        DialogParts::Note(QString::fromStdString(LoadString(CAppendSpecDlg::kHelpTextId)), this);
    help->setObjectName("helpText");
    layout->addWidget(help);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* program = buttons->addButton("&Program", QDialogButtonBox::AcceptRole);
    program->setObjectName("program");
    program->setDefault(true);
    QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &CAppendSpecWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAppendSpecWindow::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Refresh();
}

void CAppendSpecWindow::Edited(int field, const QString& text) {
    m_model.OnChange(static_cast<CAppendSpecDlg::Field>(field), text.toStdString());
    Refresh();
}

void CAppendSpecWindow::Refresh() {
    for (int field = 0; field < 4; ++field) {
        QLineEdit* edit = m_edits[static_cast<size_t>(field)];
        const QString text =
            QString::fromStdString(m_model.Text(static_cast<CAppendSpecDlg::Field>(field)));
        if (edit->text() != text)
            edit->setText(text);
    }
}

void CAppendSpecWindow::accept() {
    if (m_model.OnOK())
        QDialog::accept();
}
