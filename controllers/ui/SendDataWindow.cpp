#include "controllers/ui/SendDataWindow.h"

#include "controllers/SendDataDlg.h"
#include "controllers/ui/LinkedRangesView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSendDataWindow::CSendDataWindow(CSendDataDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("sendData");
    setWindowTitle("Send Data to Programmer Buffer");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    auto* ranges = new CLinkedRangesView(
        "Buffer Address Range", m_model.Ranges(),
        [this](CLinkedRanges::Field field, const std::string& text) { m_model.Edit(field, text); },
        this);

    auto* clear = new QCheckBox("Clear buffer before download", this);
    clear->setObjectName("clearCheck");
    clear->setChecked(m_model.IsClear());
    connect(clear, &QCheckBox::toggled, this, [this](bool on) { m_model.SetClear(on); });

    // The unit follows the device; the buttons only show it.
    auto* bytes = new QRadioButton("Byte addresses", this);
    bytes->setObjectName("byteRadio");
    auto* words = new QRadioButton("Word addresses", this);
    words->setObjectName("wordRadio");
    (m_model.IsWordUnit() ? words : bytes)->setChecked(true);
    bytes->setEnabled(false);
    words->setEnabled(false);
    auto* options = new QHBoxLayout;
    options->addWidget(clear);
    options->addStretch(1);
    options->addWidget(bytes);
    options->addWidget(words);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addWidget(ranges);
    page->addLayout(options);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(ranges->sizeHint().width());
}
