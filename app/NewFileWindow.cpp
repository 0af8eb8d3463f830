/*
 * Lets the user choose a new file's format and type its size, then hands both to the caller's
 * model. The format list is filled from the model, and each choice goes back to it through
 * FormatChosen, which shows the field that the model says the format needs. OK ends in accept,
 * which passes both texts to the model's TakeValues and closes the dialog only when they are
 * taken. The validators only limit what can be typed. The model is held by reference, so it must
 * outlive the window.
 */
#include "app/NewFileWindow.h"

#include "app/NewFileDlg.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Typed hexadecimal shows in capitals, as the address is stored.
class CUpperHexValidator : public QRegularExpressionValidator {
public:
    // The pattern also matches an empty text, so an empty address is not stopped here and is left
    // to TakeValues.
    explicit CUpperHexValidator(QObject* parent)
        : QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}"), parent) {}
    void fixup(QString& input) const override { input = input.toUpper(); }
    // Runs at each edit, and the line edit takes the changed text back: typing "ff" shows "FF".
    // Capitals don't change the length of hexadecimal text, so pos stays right.
    State validate(QString& input, int& pos) const override {
        input = input.toUpper();
        return QRegularExpressionValidator::validate(input, pos);
    }
};

} // namespace

CNewFileWindow::CNewFileWindow(CNewFileDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("newFileDialog");
    setWindowTitle("Specify new file");
    m_formats = new QComboBox(this);
    m_formats->setObjectName("formatList");
    // Each item carries its format number as data, so a format need not equal its place in the
    // list.
    for (const CNewFileDlg::FormatRow& row : CNewFileDlg::Formats())
        m_formats->addItem(QString::fromStdString(LoadString(row.nameId)), row.format);
    // The window opens on the first row, whatever format the model held before; Formats() must not
    // be empty.
    m_formats->setCurrentIndex(0);
    m_model.SetFormat(CNewFileDlg::Formats().front().format);

    // Padded to eight digits: 255 shows as 000000FF. The model's values are read only here, so
    // proposals must be set before the window is built.
    m_address =
        new QLineEdit(QString("%1").arg(m_model.m_highAddress, 8, 16, QChar('0')).toUpper(), this);
    m_address->setObjectName("highestAddress");
    m_address->setValidator(new CUpperHexValidator(m_address));
    m_address->setMaxLength(8);
    m_fuses = new QLineEdit(QString::number(m_model.m_fuses), this);
    m_fuses->setObjectName("fuseCount");
    // Six digits admit 999999, above kMaxFuses; this keeps out other characters, not numbers out
    // of range.
    m_fuses->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), m_fuses));
    // One width for both fields, so the place they share keeps its size when the format changes.
    const int width = m_address->fontMetrics().horizontalAdvance("WWWWWWWWWW");
    m_address->setFixedWidth(width);
    m_fuses->setFixedWidth(width);
    auto* formatLabel = new QLabel("&File format:", this);
    formatLabel->setBuddy(m_formats);
    m_addressLabel = new QLabel("&Highest Address:", this);
    m_addressLabel->setObjectName("addressLabel");
    m_addressLabel->setBuddy(m_address);
    m_fusesLabel = new QLabel("&No of Fuses:", this);
    m_fusesLabel->setObjectName("fusesLabel");
    m_fusesLabel->setBuddy(m_fuses);

    auto* grid = new QGridLayout;
    grid->addWidget(formatLabel, 0, 0);
    grid->addWidget(m_formats, 0, 1);
    // The address and the fuse count share one place: only one shows at a time.
    grid->addWidget(m_addressLabel, 1, 0);
    grid->addWidget(m_fusesLabel, 1, 0);
    grid->addWidget(m_address, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_fuses, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    // accept is virtual, so this connection reaches the override below and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addSpacing(6);
    page->addWidget(buttons);
    // Connected only after the list is filled and both labels exist: filling it earlier would have
    // called FormatChosen on null labels. The direct call then sets the first visibility.
    connect(m_formats, &QComboBox::currentIndexChanged, this, [this] { FormatChosen(); });
    FormatChosen();
    setMinimumWidth(sizeHint().width() + 40);
}

void CNewFileWindow::FormatChosen() {
    m_model.SetFormat(m_formats->currentData().toInt());
    const bool fuses = m_model.AsksForFuses();
    m_fusesLabel->setVisible(fuses);
    m_fuses->setVisible(fuses);
    m_addressLabel->setVisible(!fuses);
    m_address->setVisible(!fuses);
}

void CNewFileWindow::accept() {
    m_model.SetFormat(m_formats->currentData().toInt());
    CNewFileDlg::Field wrong = CNewFileDlg::NO_FIELD;
    if (!m_model.TakeValues(m_address->text().toStdString(), m_fuses->text().toStdString(),
                            &wrong)) {
        // The dialog stays open with the refused text selected, so typing replaces it.
        QLineEdit* field = wrong == CNewFileDlg::FUSES_FIELD ? m_fuses : m_address;
        field->setFocus();
        field->selectAll();
        return;
    }
    QDialog::accept();
}
