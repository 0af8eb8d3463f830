/*
 * Builds the labelled rows for format, address, byte select, polarity and empty fill, and shows,
 * hides or enables them as a group. The controls start without a model: the owning window calls
 * ShowModel to fill them and then Connect to pass on changes. Two lists steer the group:
 * m_fileWidgets holds what disappears for formats without these settings, m_labels the row labels
 * that are greyed together with their controls.
 */
#include "buffer/ui/FileSettingsControls.h"

#include "buffer/FileParams.h"
#include "buffer/FillValueEdits.h"
#include "buffer/FormatLists.h"
#include "platform/StringTable.h"
#include "ui/DialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Text(uint32_t id) { return QString::fromStdString(LoadString(id)); }

QComboBox* NewList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    // The box grows to fit its longest item, also when items are added later.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

} // namespace

// Items keep the order of formats, so an index in the list is also an index in that span; the code
// itself travels as item data.
QComboBox* NewFormatList(std::span<const int> formats, const char* name, QWidget* parent) {
    QComboBox* list = NewList(parent, name);
    for (int code : formats)
        list->addItem(QString::fromStdString(FormatLists::Name(code)), code);
    return list;
}

CFileSettingsControls::CFileSettingsControls(std::span<const int> formats, const QString& fillLabel,
                                             QWidget* parent)
    : QWidget(parent) {
    format = NewFormatList(formats, "formatList", this);
    address = new QLineEdit(this);
    address->setObjectName("fileAddress");
    DialogParts::MakeUpperCase(address, 8);
    byteSelect = NewList(this, "byteSelectList");
    // Items are added in value order, so the list index is the byte select value itself, 0 to 3.
    // Polarity below works the same way with 0 and 1.
    for (int value = 0; value < 4; ++value)
        byteSelect->addItem(Text(CFileParams::GetByteSelectNameId(value)));
    polarity = NewList(this, "polarityList");
    for (int value = 0; value < 2; ++value)
        polarity->addItem(Text(CFileParams::GetPolarityNameId(value)));
    fillMode = NewList(this, "emptyFillList");
    // The order matters: ShowFill uses the fill mode as the index into this list.
    fillMode->addItems({"As Device", "Custom"});
    fillByte = new QLineEdit(this);
    fillByte->setObjectName("fill8Bit");
    DialogParts::MakeUpperCase(fillByte, 2);
    fillWord = new QLineEdit(this);
    fillWord->setObjectName("fill16Bit");
    DialogParts::MakeUpperCase(fillWord, 4);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The label returned here is not kept in m_fileWidgets, so the format row stays visible for
    // every format and the user can always choose another one.
    AddLabel(grid, 0, "File &format:", format);
    grid->addWidget(format, 0, 1, 1, 2, Qt::AlignLeft);
    auto* hex = new QLabel("h", this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(address);
    addressRow->addWidget(hex);
    addressRow->addStretch(1);
    // The fields and the h are entered at once, while the row labels join as AddLabel creates
    // them. A widget added to a file row but not to this list would stay visible when the others
    // are hidden.
    m_fileWidgets = {address, hex, byteSelect, polarity, fillMode, fillByte, fillWord};
    m_fileWidgets.push_back(AddLabel(grid, 1, "File &Address:", address));
    grid->addLayout(addressRow, 1, 1, 1, 2);
    m_fileWidgets.push_back(AddLabel(grid, 2, "&Byte Select:", byteSelect));
    grid->addWidget(byteSelect, 2, 1, 1, 2, Qt::AlignLeft);
    m_fileWidgets.push_back(AddLabel(grid, 3, "&Polarity:", polarity));
    grid->addWidget(polarity, 3, 1, 1, 2, Qt::AlignLeft);
    m_fileWidgets.push_back(AddLabel(grid, 4, fillLabel, fillMode));
    auto* byteLabel = new QLabel("8 bit", this);
    auto* wordLabel = new QLabel("16 bit", this);
    m_fileWidgets.push_back(byteLabel);
    m_fileWidgets.push_back(wordLabel);
    auto* fillRow = new QHBoxLayout;
    fillRow->addWidget(fillMode);
    fillRow->addSpacing(fontMetrics().averageCharWidth() * 2);
    fillRow->addWidget(byteLabel);
    fillRow->addWidget(fillByte);
    fillRow->addSpacing(fontMetrics().averageCharWidth());
    fillRow->addWidget(wordLabel);
    fillRow->addWidget(fillWord);
    fillRow->addStretch(1);
    grid->addLayout(fillRow, 4, 1, 1, 2);
    // The fields span columns 1 and 2, and the empty share of column 2 takes up spare width, so
    // the labels and fields stay together at the left.
    grid->setColumnStretch(2, 1);
    // Has to follow the last push_back, so that each widget of the group is covered.
    for (QWidget* widget : m_fileWidgets)
        DialogParts::KeepPlaceWhenHidden(widget);
}

// The buddy lets the label's shortcut letter move the focus to the control. Each label made here
// is also recorded for EnableControls; the plain h, 8 bit and 16 bit labels are not.
QLabel* CFileSettingsControls::AddLabel(QGridLayout* grid, int row, const QString& text,
                                        QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    grid->addWidget(label, row, 0);
    m_labels.push_back(label);
    return label;
}

void CFileSettingsControls::ShowFileControls(bool shown) {
    for (QWidget* widget : m_fileWidgets)
        widget->setVisible(shown);
}

void CFileSettingsControls::EnableControls(bool enabled) {
    for (QWidget* widget : m_labels)
        widget->setEnabled(enabled);
    // The element type is spelled out because the list mixes QComboBox and QLineEdit pointers,
    // from which no common type would be deduced.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{format, address, byteSelect, polarity, fillMode})
        widget->setEnabled(enabled);
}

// Connect runs this after every keystroke in either fill edit, so the mode and the other edit
// follow what the model made of the typed text.
void CFileSettingsControls::ShowFill(const CFillValueEdits& fill, bool editsEnabled) {
    fillMode->setCurrentIndex(fill.GetMode());
    const QString byteText = QString::fromStdString(fill.ByteText());
    const QString wordText = QString::fromStdString(fill.WordText());
    // The edit the user types in keeps its cursor.
    if (fillByte->text() != byteText)
        fillByte->setText(byteText);
    // Setting the text would move the cursor to the end, so it is done only when the model's text
    // differs from what is shown.
    if (fillWord->text() != wordText)
        fillWord->setText(wordText);
    // The edits are switched here and not in EnableControls, because whether they can be used is
    // the model's answer, passed in by the caller.
    fillByte->setEnabled(editsEnabled);
    fillWord->setEnabled(editsEnabled);
}
