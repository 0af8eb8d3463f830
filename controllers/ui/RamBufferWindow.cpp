#include "controllers/ui/RamBufferWindow.h"

#include "controllers/RamBufferDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CRamBufferWindow::CRamBufferWindow(CRamBufferDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("ramBuffer");
    setWindowTitle("Ram Buffer Functions");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    const struct {
        const char* text;
        const char* name;
        int choice;
    } choices[] = {
        {"&Clear", "clearButton", CRamBufferDlg::CHOICE_CLEAR},
        {"Pattern &1", "pattern1Button", CRamBufferDlg::CHOICE_PATTERN_1},
        {"Pattern &2", "pattern2Button", CRamBufferDlg::CHOICE_PATTERN_2},
    };
    auto* buttons = new QHBoxLayout;
    for (const auto& c : choices) {
        auto* button = new QPushButton(c.text, this);
        button->setObjectName(c.name);
        button->setAutoDefault(false);
        const int choice = c.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            m_model.Choose(choice);
            accept();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CRamBufferWindow::reject);
    buttons->addWidget(cancel);

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addSpacing(8);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(buttons->sizeHint().width());
}
