/*
 * Shows a serial-number control file and the encoding of its numbers, and hands the user's actions
 * to the model. The combo and file-button handlers call the model and then ShowSettings, which
 * fills the controls again, since the choices in several combos depend on the format. Typed
 * addresses and numbers go to the model at each key, and accepted text stays in the edit. The
 * combos listen to activated and the edits to textEdited, which Qt emits for user actions only, so
 * a refill does not call back into the model; the auto-program check needs the m_showing flag for
 * that.
 */
#include "controllers/ui/SerialNumWindow.h"

#include "controllers/SerialNumDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t IDS_SNO_HELP = 3526;
constexpr uint32_t IDS_SNO_FILTER = 3900;
constexpr uint32_t IDS_OPEN_SNO_TITLE = 3901;
constexpr uint32_t IDS_SAVE_TITLE = 3902;
// What the description's edit takes as typed.
constexpr int kDescriptionLength = 31;

// In the order of the model's format numbers: the chosen row goes to ChooseFormat as it is, and
// ShowSettings uses GetFormat as the row to select.
const char* const kFormats[] = {"Binary",
                                "BCD",
                                "ASCII decimal",
                                "PIC mode",
                                "Nibble",
                                "Unicode Decimal",
                                "Unicode Hexadecimal"};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Fills the request for the file dialog, starting from the given name. The filter is made of
// pairs, a description and its pattern, with a bar after each part.
FileChoice SnoChoice(bool open, const std::string& name) {
    FileChoice choice;
    choice.open = open;
    choice.title = LoadString(open ? IDS_OPEN_SNO_TITLE : IDS_SAVE_TITLE);
    choice.filter = LoadString(IDS_SNO_FILTER) + "|*.sno|All Files (*.*)|*.*|";
    choice.fileName = name;
    return choice;
}

} // namespace

CSerialNumWindow::CSerialNumWindow(CSerialNumDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("serialNumbering");
    setWindowTitle("Serial Numbering");

    m_autoProgram = new QCheckBox("Auto Program:", this);
    m_autoProgram->setObjectName("autoProgramCheck");
    // Puts the box to the right of its text, which ends in a colon.
    m_autoProgram->setLayoutDirection(Qt::RightToLeft);
    connect(m_autoProgram, &QCheckBox::toggled, this, [this](bool on) {
        // The toggled signal also comes when ShowSettings sets the check. With no file loaded that
        // clears the box, and without this test the model would be told to switch auto programming
        // off.
        if (!m_showing)
            m_model.SetAutoProgram(on);
    });
    m_program = new QPushButton("Program Serial Number", this);
    m_program->setObjectName("programSerialButton");
    connect(m_program, &QPushButton::clicked, this, [this] {
        m_model.ProgramNow();
        ShowSettings();
    });
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_autoProgram);
    actions->addStretch(1);
    actions->addWidget(m_program);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    auto* help = new QLabel(Q(LoadString(IDS_SNO_HELP)), this);
    help->setObjectName("helpText");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CSerialNumWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSerialNumWindow::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(icon);
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* page = new QVBoxLayout(this);
    page->addWidget(MakeFileGroup());
    page->addWidget(MakeFormatGroup());
    page->addLayout(actions);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    // Comes last, because it writes to the controls of both groups and to the action buttons
    // without null checks.
    ShowSettings();
}

// Builds the file box. Each button runs its action and then ShowSettings, whatever the outcome of
// the action. Save, Save As and Close are also kept in members, so that ShowSettings can disable
// them while no file is loaded; New and Open need no member, as they stay enabled.
QWidget* CSerialNumWindow::MakeFileGroup() {
    auto* group = new QGroupBox("Serial Number File", this);
    group->setObjectName("fileGroup");
    m_fileName = new QLineEdit(group);
    m_fileName->setObjectName("fileNameEdit");
    m_fileName->setReadOnly(true);
    m_fileName->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, 'M')));
    m_description = new QLineEdit(group);
    m_description->setObjectName("descriptionEdit");
    m_description->setMaxLength(kDescriptionLength);
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetDescription(text.toStdString()); });

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        const char* name;
        QPushButton** keep;
        std::function<void()> act;
    } rows[] = {
        {"&New", "newButton", nullptr, [this] { m_model.NewFile(); }},
        {"&Open", "openButton", nullptr, [this] { OnOpen(); }},
        {"&Save", "saveButton", &m_save,
         [this] {
             // While the model reports the file as not saved, Save asks for a name just as Save As
             // does.
             if (m_model.IsNotSaved())
                 OnSaveAs();
             else
                 m_model.SaveFile();
         }},
        {"Save &As", "saveAsButton", &m_saveAs, [this] { OnSaveAs(); }},
        {"&Close", "closeButton", &m_close, [this] { m_model.CloseFileImpl(); }},
    };
    for (const auto& row : rows) {
        auto* button = new QPushButton(row.text, group);
        button->setObjectName(row.name);
        // Qt makes push buttons in a dialog auto-default, so Enter could press one of these; here
        // it is left to the dialog's own buttons.
        button->setAutoDefault(false);
        if (row.keep)
            *row.keep = button;
        // The action is copied into the connection, because the table is a local and is gone when
        // the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, act = row.act] {
            act();
            ShowSettings();
        });
        buttons->addWidget(button);
    }
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Filename:", group), 0, 0);
    grid->addWidget(m_fileName, 0, 1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(new QLabel("Description:", group), 2, 0);
    grid->addWidget(m_description, 2, 1);
    return group;
}

// The combo is first a child of the window; the layout it is placed in later moves it to the
// group. Its width follows its contents, since ShowSettings replaces the items with others of
// different length.
QComboBox* CSerialNumWindow::AddCombo(const char* name) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// Builds the encoding rows and their connections, but puts no items into the combos: Fill does
// that at each ShowSettings.
QWidget* CSerialNumWindow::MakeFormatGroup() {
    auto* group = new QGroupBox("Format", this);
    group->setObjectName("formatGroup");
    m_format = AddCombo("formatCombo");
    m_width = AddCombo("widthCombo");
    m_base = AddCombo("baseCombo");
    m_length = AddCombo("lengthCombo");
    m_order = AddCombo("orderCombo");
    m_byteOrder = AddCombo("byteOrderCombo");
    m_adjust = AddCombo("adjustCombo");
    m_lengthUnit = new QLabel(group);
    m_lengthUnit->setObjectName("lengthUnit");
    m_orderLabel = new QLabel(group);
    m_orderLabel->setObjectName("orderLabel");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Nine digits, as many as the address edits take, and 12 pixels for the frame.
    const int hexWidth = QFontMetrics(fixed).horizontalAdvance("000000000") + 12;
    const auto makeEdit = [&](const char* name, int width) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(name);
        edit->setFont(fixed);
        edit->setFixedWidth(width);
        return edit;
    };
    m_address = makeEdit("startAddressEdit", hexWidth);
    m_address->setMaxLength(9);
    m_adjustAddress = makeEdit("adjustAddressEdit", hexWidth);
    m_adjustAddress->setMaxLength(9);
    m_next =
        makeEdit("nextSerialEdit", QFontMetrics(fixed).horizontalAdvance(QString(17, '0')) + 12);
    m_next->setAlignment(Qt::AlignRight);
    m_baseLetter = new QLabel(group);
    m_baseLetter->setObjectName("baseLetter");
    m_adjustLabel = new QLabel("Start Address\nof adjust:", group);
    m_adjustLabel->setObjectName("adjustAddressLabel");
    m_adjustUnit = new QLabel("h", group);

    connect(m_format, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseFormat(i);
        ShowSettings();
    });
    connect(m_width, &QComboBox::activated, this, [this](int i) {
        // The row alone does not tell the width: the PIC format lists only the word width, at row
        // 0, and its item data of 1 still gives true here.
        m_model.ChooseWordWidth(m_width->itemData(i).toInt() != 0);
        ShowSettings();
    });
    connect(m_base, &QComboBox::activated, this, [this](int i) {
        // Likewise, row 0 means decimal in a decimal-only format and hexadecimal in the others, so
        // the item data decides.
        m_model.ChooseDecimal(m_base->itemData(i).toInt() != 0);
        ShowSettings();
    });
    connect(m_length, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseLength(m_length->itemData(i).toInt());
        ShowSettings();
    });
    connect(m_order, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseMsFirst(i == 1);
        ShowSettings();
    });
    connect(m_byteOrder, &QComboBox::activated, this, [this](int i) {
        // Without a word order the list holds only "n/a", and the model is given false.
        m_model.ChooseMsByteFirst(m_model.HasWordOrder() && i == 1);
        ShowSettings();
    });
    connect(m_adjust, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseAdjust(i);
        ShowSettings();
    });
    connect(m_address, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnAddress(1, text); });
    connect(m_adjustAddress, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnAddress(2, text); });
    connect(m_next, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnNextSerial(text); });
    // OnNextSerial leaves accepted text as typed; once typing ends, the model's own form of the
    // number replaces it.
    connect(m_next, &QLineEdit::editingFinished, this, [this] { ShowSettings(); });

    auto* grid = new QGridLayout(group);
    int row = 0;
    // Each control with its unit right beside it.
    const auto place = [&](QWidget* label, QWidget* control, QWidget* unit) {
        auto* line = new QHBoxLayout;
        line->addWidget(control);
        if (unit)
            line->addWidget(unit);
        line->addStretch(1);
        // The label must be placed first: the next statement moves on to the following row.
        grid->addWidget(label, row, 0);
        grid->addLayout(line, row++, 1);
    };
    // For rows whose label is fixed. The order and adjust-address rows call place directly,
    // because ShowSettings changes or hides their labels.
    const auto addRow = [&](const char* label, QWidget* control, QWidget* unit = nullptr) {
        auto* text = new QLabel(label, group);
        text->setBuddy(control);
        place(text, control, unit);
    };
    addRow("Stored as:", m_format);
    addRow("Data Width:", m_width);
    addRow("Displayed as:", m_base);
    addRow("Length:", m_length, m_lengthUnit);
    place(m_orderLabel, m_order, nullptr);
    addRow("Byte In Word Order:", m_byteOrder);
    addRow("Start Address:", m_address, new QLabel("h", group));
    addRow("Adjust field:", m_adjust);
    place(m_adjustLabel, m_adjustAddress, m_adjustUnit);
    addRow("Next Serial Number:", m_next, m_baseLetter);
    grid->setColumnStretch(1, 1);
    return group;
}

// Replaces the items and selects a row with the combo's signals blocked. With no file loaded the
// row is -1, which leaves the combo blank. Clearing also drops the item data, so a caller that
// uses it must set it again after each call.
void CSerialNumWindow::Fill(QComboBox* combo, const QStringList& items, int selected) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(m_model.IsLoaded() ? selected : -1);
}

// Qt's setText moves the cursor to the end even if the text is the same, which would disturb
// typing in the middle. It emits no textEdited, so the model is not called.
void CSerialNumWindow::SetText(QLineEdit* edit, const std::string& text) {
    // Only a different text replaces what is being typed.
    if (edit->text() != Q(text))
        edit->setText(Q(text));
}

// Brings the controls in line with the model. The flag is set for the whole run and cleared at the
// end; an early return added in between would leave it set, and the user's clicks on the
// auto-program check would be ignored from then on.
void CSerialNumWindow::ShowSettings() {
    m_showing = true;
    const bool loaded = m_model.IsLoaded();
    const CSerialEncoding encoding = m_model.Encoding();
    const int format = encoding.GetFormat();
    const bool pic = format == SERIAL_PIC;
    SetText(m_fileName, m_model.FileNameText());
    // The edit holds the whole of a description read from a file (all 32 characters), and a
    // letter more as it is typed: what it shows, typed back, is the file's own.
    const QString description = loaded ? Q(m_model.DescriptionText()) : QString();
    // A 32-character description gives a limit of 33, one of 10 characters keeps 31. The limit is
    // set before the text, since an edit cuts what exceeds it.
    m_description->setMaxLength(std::max<int>(kDescriptionLength, description.size() + 1));
    SetText(m_description, description.toStdString());

    QStringList formats;
    for (const char* name : kFormats)
        formats << name;
    Fill(m_format, formats, format);

    Fill(m_width,
         pic ? QStringList{"Word (12-16 bits)"} : QStringList{"Byte (8 bits)", "Word (12-16 bits)"},
         pic ? 0 : m_model.IsWordWidth());
    // The data is the word flag that the width handler reads: 1 for the single PIC row, otherwise
    // 0 for byte and 1 for word.
    for (int i = 0; i < m_width->count(); ++i)
        m_width->setItemData(i, pic ? 1 : i);
    m_orderLabel->setText(m_model.OrderLabel());

    // Binary numbers can be shown in either base; each other format lists only the one its
    // encoding uses.
    const bool both = format == SERIAL_BINARY;
    const bool decimal = encoding.IsDecimal();
    Fill(m_base,
         both ? QStringList{"Hexadecimal", "Decimal"}
              : QStringList{decimal ? "Decimal" : "Hexadecimal"},
         both && decimal ? 1 : 0);
    // With both bases the row is the decimal flag itself; a single row carries 1 or 0 according to
    // the base it names.
    for (int i = 0; i < m_base->count(); ++i)
        m_base->setItemData(i, both ? i : decimal ? 1 : 0);

    Fill(m_order, {"LS First", "MS First"}, encoding.IsMsFirst() ? 1 : 0);

    QStringList lengths;
    // Stays -1, a blank combo, if the model's length is not among the items on offer.
    int selected = -1;
    const std::vector<CSerialNumDlg::LengthItem> items = m_model.LengthItems();
    for (size_t i = 0; i < items.size(); ++i) {
        lengths << Q(items[i].text);
        if (items[i].bytes == m_model.GetSerialLength())
            selected = static_cast<int>(i);
    }
    Fill(m_length, lengths, selected);
    // After Fill, because the rows must exist before they can carry their byte counts, which the
    // length handler passes to the model.
    for (size_t i = 0; i < items.size(); ++i)
        m_length->setItemData(static_cast<int>(i), items[i].bytes);
    m_lengthUnit->setText(m_model.LengthUnit());

    const bool wordOrder = m_model.HasWordOrder();
    Fill(m_byteOrder, wordOrder ? QStringList{"LS First", "MS First"} : QStringList{"n/a"},
         wordOrder && encoding.IsMsByteFirst() ? 1 : 0);

    Fill(m_adjust, pic ? QStringList{"None"} : QStringList{"None", "Inverse"},
         encoding.GetAdjust() == SERIAL_ADJUST_INVERSE ? 1 : 0);
    // The second address matters only with an adjustment, so its label, edit and unit are shown
    // and hidden together.
    const bool adjust = loaded && encoding.GetAdjust() != SERIAL_ADJUST_NONE;
    m_adjustAddress->setVisible(adjust);
    m_adjustLabel->setVisible(adjust);
    m_adjustUnit->setVisible(adjust);

    // Entry 1 is the serial number's address and 2 the adjust address, the same numbers that
    // OnAddress gets.
    SetText(m_address, loaded ? m_model.AddressText(1) : std::string());
    SetText(m_adjustAddress, loaded ? m_model.AddressText(2) : std::string());
    SetText(m_next, loaded ? m_model.GetText() : std::string());
    m_baseLetter->setText(decimal ? "d" : "h");

    // New, Open, OK and Cancel are not in this list, so that they work with no file loaded.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_description, m_format, m_width, m_base, m_length, m_order, m_byteOrder, m_address,
             m_adjust, m_adjustAddress, m_next, m_save, m_saveAs, m_close})
        control->setEnabled(loaded);
    m_autoProgram->setChecked(loaded && m_model.GetMode() == 1);
    // Stricter than the other controls: a loaded file that the model reports as not saved leaves
    // the check disabled.
    m_autoProgram->setEnabled(loaded && !m_model.IsNotSaved());
    m_program->setEnabled(loaded);
    m_showing = false;
}

// Runs at each key. Accepted text is left as typed; after a refusal only this edit goes back to
// the model's address, and the other controls are not touched.
void CSerialNumWindow::OnAddress(int entry, const QString& text) {
    const std::string typed = text.toStdString();
    if (entry == 1 ? m_model.EnterSerialAddress(typed) : m_model.EnterAdjustAddress(typed))
        return;
    MessageBeep(BeepKind::Asterisk);
    SetText(entry == 1 ? m_address : m_adjustAddress, m_model.AddressText(entry));
}

// Both the model and the edit get upper case: "1a" is entered as "1A". Rewriting the edit would
// send the cursor to the end, so its position is kept and put back. A refused text brings a beep
// and the model's values in all controls.
void CSerialNumWindow::OnNextSerial(const QString& text) {
    if (m_model.EnterNextSerial(text.toUpper().toStdString())) {
        // The text as typed stays while typing; the zero-filled number shows afterwards.
        if (m_next->text() != text.toUpper()) {
            const int at = m_next->cursorPosition();
            m_next->setText(text.toUpper());
            m_next->setCursorPosition(at);
        }
        return;
    }
    MessageBeep(BeepKind::Asterisk);
    ShowSettings();
}

// A false result from the file dialog or an empty name leaves the model as it is. The button's
// handler calls ShowSettings afterwards, so nothing is refreshed here.
void CSerialNumWindow::OnOpen() {
    FileChoice choice = SnoChoice(true, m_model.GetFileName());
    if (ChooseFile(choice) && !choice.fileName.empty())
        m_model.OpenFile(choice.fileName);
}

// Reached from Save As, and from Save while the file is not saved; the name the dialog gives back
// in the choice goes to the model.
void CSerialNumWindow::OnSaveAs() {
    FileChoice choice = SnoChoice(false, m_model.GetFileName());
    if (ChooseFile(choice) && !choice.fileName.empty())
        m_model.SaveFileAs(choice.fileName);
}

// The window closes only if the model agrees. Otherwise it stays open and shows the model's values
// again.
void CSerialNumWindow::accept() {
    if (m_model.OnOk())
        QDialog::accept();
    else
        ShowSettings();
}

// Qt brings Esc and the window's close button here as well as Cancel, so the model can keep the
// window open in each of these cases.
void CSerialNumWindow::reject() {
    if (m_model.OnCancel())
        QDialog::reject();
}
