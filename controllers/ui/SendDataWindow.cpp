/*
 * Shows two address ranges and a clear option, and passes each edit straight to the model. Typing
 * in an address calls the model's handler for that address, then Sync refreshes all four edits, so
 * that whatever the model changed in answer shows at once. Leaving an edit tells the model that
 * the entry is finished and refreshes again. By the time the dialog closes the values are already
 * in the model, so OK copies nothing.
 */
#include "controllers/ui/SendDataWindow.h"

#include "controllers/SendDataDlg.h"
#include "ui/ModelLineEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Indexed by the model's Edit values, as m_edits is: the order here must follow that enum, and its
// values must stay within 0 to 3.
constexpr const char* kEditNames[] = {"bufferFromEdit", "bufferToEdit", "fileFromEdit",
                                      "fileToEdit"};
} // namespace

CSendDataWindow::CSendDataWindow(CSendDataDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("sendData");
    setWindowTitle("Send Data to Programmer Buffer");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    auto* ranges = new QHBoxLayout;
    ranges->addWidget(MakeRangeGroup("Buffer Address Range", "bufferGroup",
                                     CSendDataDlg::BUFFER_FROM, CSendDataDlg::BUFFER_TO));
    ranges->addWidget(MakeRangeGroup("File Address Range", "fileGroup", CSendDataDlg::FILE_FROM,
                                     CSendDataDlg::FILE_TO));

    auto* clear = new QCheckBox("Clear buffer before download", this);
    clear->setObjectName("clearCheck");
    // Set before the connection is made, so that showing the model's value does not write it back.
    clear->setChecked(m_model.GetClear());
    connect(clear, &QCheckBox::toggled, this, [this](bool on) { m_model.SetClear(on); });

    auto* bytes = new QRadioButton("Byte addresses", this);
    bytes->setObjectName("byteAddressesRadio");
    auto* words = new QRadioButton("Word addresses", this);
    words->setObjectName("wordAddressesRadio");
    // They only show the unit of the addresses.
    auto* unit = new QButtonGroup(this);
    unit->addButton(bytes);
    unit->addButton(words);
    (m_model.IsWordAddresses() ? words : bytes)->setChecked(true);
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
    connect(buttons, &QDialogButtonBox::accepted, this, &CSendDataWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSendDataWindow::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addSpacing(6);
    page->addLayout(ranges);
    page->addLayout(options);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label has no natural width of its own, and the user cannot widen a window of
    // fixed size; the help text therefore takes at least the width of the two groups side by side.
    help->setMinimumWidth(ranges->sizeHint().width());
}

// Builds one From/To pair. The two Edit values passed in decide which model calls each row makes
// and which slot of m_edits it fills, so both groups share this code.
QWidget* CSendDataWindow::MakeRangeGroup(const char* title, const char* name, int fromEdit,
                                         int toEdit) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const int rows[] = {fromEdit, toEdit};
    for (int row = 0; row < 2; ++row) {
        const int index = rows[row];
        // The callbacks below capture this by value, since they run long after the loop's
        // variables are gone.
        const auto which = CSendDataDlg::Edit(index);
        auto* edit = new CModelLineEdit([this, which] { return m_model.GetText(which); },
                                        [this, which](const std::string& typed) {
                                            switch (which) {
                                            case CSendDataDlg::BUFFER_FROM:
                                                m_model.OnChangeBufferFrom(typed);
                                                break;
                                            case CSendDataDlg::BUFFER_TO:
                                                m_model.OnChangeBufferTo(typed);
                                                break;
                                            case CSendDataDlg::FILE_FROM:
                                                m_model.OnChangeFileFrom(typed);
                                                break;
                                            default: m_model.OnChangeFileTo(typed); break;
                                            }
                                            Sync();
                                        },
                                        group);
        edit->setObjectName(kEditNames[index]);
        edit->setFont(fixed);
        edit->setMaxLength(9);
        // In a fixed font this is the width of 12 digits (8 * 3 / 2), which leaves the 9
        // characters allowed above some room for the frame.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("00000000") * 3 / 2);
        m_edits[index] = edit;
        auto* label = new QLabel(row == 0 ? "From:" : "To:", group);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel("h", group), row, 2);
        // Qt emits this on Enter and when the edit loses the focus, not at each key, so the model
        // can tell a finished entry from one still being typed.
        connect(edit, &QLineEdit::editingFinished, this, [this, which] {
            m_model.OnEditFinished(which);
            Sync();
        });
    }
    // Column 3 is empty and takes the spare width, which keeps the label, the edit and its "h"
    // together on the left.
    grid->setColumnStretch(3, 1);
    return group;
}

// Needs all four slots filled, which holds once the constructor has made both groups.
void CSendDataWindow::Sync() {
    for (CModelLineEdit* edit : m_edits)
        edit->Refresh();
}
