#include "controllers/ui/ManualProgWindow.h"

#include "app/DialogParts.h"
#include "controllers/ManualProgDlg.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAddressDigits = 8;
// A word's four digits.
constexpr int kDataDigits = 4;
// The status line: red, a fifth of an inch high.
constexpr double kStatusPoints = 72.0 / 5;

} // namespace

CManualProgWindow::CManualProgWindow(CManualProgDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("manualProg");
    setWindowTitle("Manual Programming");
    auto* layout = new QVBoxLayout(this);

    auto* fields = new QGridLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName("address");
    m_address->setMaxLength(kAddressDigits);
    DialogParts::MakeUpperCase(m_address, kAddressDigits);
    m_data = new QLineEdit(this);
    m_data->setObjectName("data");
    DialogParts::MakeUpperCase(m_data, kDataDigits);
    auto* addressLabel = new QLabel("&Address:", this);
    addressLabel->setBuddy(m_address);
    auto* dataLabel = new QLabel("&Data:", this);
    dataLabel->setBuddy(m_data);
    m_up = new QPushButton("&Up", this);
    m_up->setObjectName("up");
    m_down = new QPushButton("Do&wn", this);
    m_down->setObjectName("down");
    m_prog = new QPushButton("&Prog", this);
    m_prog->setObjectName("prog");
    m_reset = new QPushButton("&Reset", this);
    m_reset->setObjectName("reset");
    DialogParts::KeepPlaceWhenHidden(m_reset);
    // Each value with its "h" right behind it.
    auto valueWithSuffix = [this](QLineEdit* edit) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel("h", this));
        row->addStretch(1);
        return row;
    };
    fields->addWidget(addressLabel, 0, 0);
    fields->addLayout(valueWithSuffix(m_address), 0, 1);
    fields->addWidget(m_up, 0, 2);
    fields->addWidget(m_down, 0, 3);
    fields->addWidget(dataLabel, 1, 0);
    fields->addLayout(valueWithSuffix(m_data), 1, 1);
    fields->addWidget(m_prog, 1, 2);
    fields->addWidget(m_reset, 1, 3);
    layout->addLayout(fields);

    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = m_status->font();
    font.setPointSizeF(kStatusPoints);
    font.setWeight(QFont::Medium);
    m_status->setFont(font);
    m_status->setStyleSheet("color: rgb(255, 0, 0);");
    m_status->setMinimumHeight(QFontMetrics(font).height());
    layout->addWidget(m_status);

    QLabel* help =
        DialogParts::Note(QString::fromStdString(LoadString(CManualProgDlg::kHelpTextId)), this);
    help->setObjectName("helpText");
    layout->addWidget(help);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* done = buttons->addButton("&Done", QDialogButtonBox::AcceptRole);
    done->setObjectName("done");
    connect(buttons, &QDialogButtonBox::accepted, this, &CManualProgWindow::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.OnChangeAddress(text.toStdString());
        Refresh();
    });
    connect(m_data, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.OnChangeData(text.toStdString()); });
    connect(m_up, &QPushButton::clicked, this, [this] { Run(&CManualProgDlg::OnUp); });
    connect(m_down, &QPushButton::clicked, this, [this] { Run(&CManualProgDlg::OnDown); });
    connect(m_prog, &QPushButton::clicked, this, [this] {
        // The data edit shows the dashes of a location being programmed.
        m_data->setText(m_model.GetUnit() == 2 ? "----" : "--");
        m_data->repaint();
        Run(&CManualProgDlg::OnProg);
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { Run(&CManualProgDlg::OnReset); });

    m_model.OnInitDialog();
    Refresh();
}

void CManualProgWindow::Run(void (CManualProgDlg::*action)()) {
    (m_model.*action)();
    Refresh();
}

void CManualProgWindow::Refresh() {
    const QString address = QString::fromStdString(m_model.AddressText());
    if (m_address->text() != address)
        m_address->setText(address);
    const QString data = QString::fromStdString(m_model.DataText());
    if (m_data->text() != data)
        m_data->setText(data);
    m_data->setMaxLength(static_cast<int>(2 * m_model.GetUnit()));
    m_status->setText(QString::fromStdString(m_model.StatusText()));
    const bool error = m_model.InErrorState();
    m_prog->setEnabled(!error);
    m_up->setEnabled(!error);
    m_down->setEnabled(!error);
    m_reset->setVisible(error);
}

void CManualProgWindow::accept() {
    if (!m_done) {
        m_done = true;
        m_model.OnDone();
    }
    QDialog::accept();
}

void CManualProgWindow::reject() {
    if (!m_done) {
        m_done = true;
        m_model.OnDone();
    }
    QDialog::reject();
}
