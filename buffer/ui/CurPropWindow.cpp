/*
 * Presents one CCurProp as five tabbed pages and carries the edits back to it. The constructor
 * builds every page first, then hooks up the tabs: ActivatePage fits a page's controls to the
 * model as it comes up, and TakePage passes the typed texts to the model and can refuse to let the
 * page go. Choices such as the data width and the save format reach the model at once, while the
 * address and fuse texts wait for TakePage. The model is held by reference and must outlive the
 * window.
 */
#include "buffer/ui/CurPropWindow.h"

#include "buffer/CurProp.h"
#include "buffer/ui/FileSettingsControls.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"
#include "ui/SheetPages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// A row of a label, a field and its unit, all shown or hidden together. The labels of a
// page's rows take the same width, so that their fields line up.
QWidget* FieldRow(const QString& label, QWidget* field, const QString& unit) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    text->setBuddy(field);
    // The width comes from this fixed text, not from the labels in use, so a label longer than it
    // would push its field out of line with the others.
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance("File Highest Address:  "));
    layout->addWidget(text);
    field->setParent(row);
    layout->addWidget(field);
    if (!unit.isEmpty())
        layout->addWidget(new QLabel(unit, row));
    layout->addStretch(1);
    return row;
}

} // namespace

CCurPropWindow::CCurPropWindow(CCurProp& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("currentFileSettings");
    setWindowTitle(Qs(m_model.Caption()));
    m_tabs = new CSheetPages(this);
    m_tabs->setObjectName("pages");
    // The page numbers given to the hooks are matched against the CCurProp::PAGE_ constants, so
    // the order of the tabs has to agree with them.
    m_tabs->addTab(BuildOpenPage(), "Opening File");
    m_tabs->addTab(BuildDisplayPage(), "Displaying File");
    m_tabs->addTab(BuildEditPage(), "During Edit");
    m_tabs->addTab(BuildSavePage(), "Saving File");
    m_tabs->addTab(BuildInfoPage(), "Information");

    m_tabs->PlaceIn(this);

    // Set only once all pages exist, because TakePage reads fields of both the open and the edit
    // page whichever page is being left. StartOn comes last so that the hooks are in place for the
    // first page.
    m_tabs->leave = [this](int page) { return TakePage(page); };
    m_tabs->activated = [this](int page) { ActivatePage(page); };
    m_tabs->StartOn(m_model.StartPage());
}

// Frames a page's controls: the picture at their left, and below them the model's note for that
// page, pushed to the bottom by the stretch. The layout passed in is taken over by the page, and
// the widget has no parent until it is added to the tabs.
QWidget* CCurPropWindow::Page(int page, QLayout* controls) {
    auto* widget = new QWidget;
    auto* top = new QHBoxLayout;
    top->addWidget(DialogParts::Picture(ID_SETTINGS_CURRENT_FILE, widget));
    top->addLayout(controls, 1);
    auto* note = DialogParts::Note(Qs(m_model.Note(page)), widget);
    note->setObjectName("note");
    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(note);
    return widget;
}

QWidget* CCurPropWindow::BuildOpenPage() {
    m_open = new CFileSettingsControls(CCurProp::OpenFormats(), "&Empty fill:");
    auto* presets = new QGroupBox("Pre-defined Settings");
    auto* winbond = new QPushButton("&Winbond .OBJ", presets);
    winbond->setObjectName("winbondButton");
    // Push buttons in a dialog are auto-default, so without this Enter could press the preset
    // instead of the dialog's OK.
    winbond->setAutoDefault(false);
    auto* presetRow = new QHBoxLayout(presets);
    presetRow->addWidget(winbond);
    presetRow->addStretch(1);
    auto* controls = new QVBoxLayout;
    controls->addWidget(m_open);
    controls->addWidget(presets);
    QWidget* page = Page(CCurProp::PAGE_OPEN, controls);
    page->setObjectName("openPage");

    const bool enabled = m_model.OpenControlsEnabled();
    m_open->EnableControls(enabled);
    winbond->setEnabled(enabled);
    // The controls are filled before they are connected, so that setting their first values cannot
    // reach the model as edits.
    m_open->ShowModel(m_model);
    m_open->Connect(m_model);
    connect(winbond, &QPushButton::clicked, this, [this] {
        // The preset changes only the model, so the controls have to be loaded from it again.
        m_model.Winbond();
        m_open->ShowModel(m_model);
    });
    return page;
}

QWidget* CCurPropWindow::BuildDisplayPage() {
    m_width = new QGroupBox("Width");
    m_width->setObjectName("widthGroup");
    m_widths = new QButtonGroup(m_width);
    auto* radios = new QVBoxLayout(m_width);
    const char* names[] = {"bytesRadio", "wordsRadio", "dwordsRadio"};
    const char* texts[] = {"&Bytes", "&Words", "&Dwords"};
    // The loop index is at once the button's id, the value compared with GetDataWidth() and the
    // one later given to ChooseDataWidth(): 0 for bytes, 1 for words, 2 for dwords. Reordering the
    // names would change what a click selects.
    for (int width = 0; width < 3; ++width) {
        auto* radio = new QRadioButton(texts[width], m_width);
        radio->setObjectName(names[width]);
        radio->setChecked(width == m_model.GetDataWidth());
        radio->setEnabled(m_model.WidthEnabled());
        m_widths->addButton(radio, width);
        radios->addWidget(radio);
    }
    DialogParts::KeepPlaceWhenHidden(m_width);
    // idClicked follows clicks and not setChecked(), so only the user's choice is sent to the
    // model.
    connect(m_widths, &QButtonGroup::idClicked, this,
            [this](int width) { m_model.ChooseDataWidth(width); });
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_width);
    controls->addStretch(1);
    QWidget* page = Page(CCurProp::PAGE_DISPLAY, controls);
    page->setObjectName("displayPage");
    return page;
}

// Builds both the address row and the fuse row; ActivatePage then shows one and hides the other,
// depending on ShowsFuseCount(). The hidden field keeps its text, which TakePage still copies.
QWidget* CCurPropWindow::BuildEditPage() {
    m_highest = new QLineEdit;
    m_highest->setObjectName("highestAddress");
    DialogParts::MakeUpperCase(m_highest, 8);
    m_highest->setText(Qs(m_model.highestAddressText));
    m_highestRow = FieldRow("File &Highest Address:", m_highest, "h");
    m_highestRow->setEnabled(m_model.HighestAddressEnabled());
    m_fuses = new QLineEdit;
    m_fuses->setObjectName("fuseCount");
    m_fuses->setFixedWidth(m_highest->width());
    m_fuses->setText(Qs(m_model.fuseCountText));
    m_fusesRow = FieldRow("&Number of Fuses:", m_fuses, QString());
    m_fusesRow->setEnabled(m_model.FuseCountEnabled());
    auto* controls = new QVBoxLayout;
    controls->addWidget(m_highestRow);
    controls->addWidget(m_fusesRow);
    QWidget* page = Page(CCurProp::PAGE_EDIT, controls);
    page->setObjectName("editPage");
    return page;
}

QWidget* CCurPropWindow::BuildSavePage() {
    m_saveFormat = NewFormatList(CCurProp::SaveFormats(), "saveFormatList", nullptr);
    // For display only: the field is disabled, no member points to it and its text is never read
    // back.
    auto* start = new QLineEdit(CCurProp::StartAddressText().c_str());
    start->setObjectName("startAddress");
    DialogParts::MakeUpperCase(start, 8);
    start->setEnabled(false);
    m_startRow = FieldRow("File &Start Address:", start, "h");
    DialogParts::KeepPlaceWhenHidden(m_startRow);
    auto* controls = new QVBoxLayout;
    controls->addWidget(FieldRow("Save &format:", m_saveFormat, QString()));
    controls->addWidget(m_startRow);
    QWidget* page = Page(CCurProp::PAGE_SAVE, controls);
    page->setObjectName("savePage");
    connect(m_saveFormat, &QComboBox::activated, this, [this](int index) {
        // The list has already moved to the new entry when the model refuses it, so it is set back
        // to the index the model still holds. The blocker keeps that correction from sending
        // signals of its own.
        if (!m_model.ChooseSaveFormat(index)) {
            const QSignalBlocker block(m_saveFormat);
            m_saveFormat->setCurrentIndex(m_model.GetSaveFormatIndex());
        }
    });
    return page;
}

QWidget* CCurPropWindow::BuildInfoPage() {
    auto* page = new QWidget;
    page->setObjectName("infoPage");
    m_information = new QPlainTextEdit(page);
    m_information->setObjectName("information");
    m_information->setReadOnly(true);
    m_information->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_information->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_information->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_information->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics(m_information->font());
    // A tab stop every 32 dialog units: eight average characters.
    m_information->setTabStopDistance(8 * metrics.averageCharWidth());
    // The text is fetched once, while the window is being built, so changes made on the other
    // pages do not appear here until the window is opened anew.
    m_information->setPlainText(Qs(m_model.InformationText()));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_information);
    return page;
}

// What a page shows can depend on choices made on another, so it is asked of the model each time a
// page comes up and not settled when the page is built.
void CCurPropWindow::ActivatePage(int page) {
    switch (page) {
    case CCurProp::PAGE_OPEN: m_open->ShowFileControls(m_model.ShowsFileControls()); break;
    case CCurProp::PAGE_DISPLAY: m_width->setVisible(m_model.ShowsWidth()); break;
    case CCurProp::PAGE_EDIT:
        m_fusesRow->setVisible(m_model.ShowsFuseCount());
        m_highestRow->setVisible(!m_model.ShowsFuseCount());
        break;
    case CCurProp::PAGE_SAVE: {
        const QSignalBlocker block(m_saveFormat);
        m_saveFormat->setCurrentIndex(m_model.GetSaveFormatIndex());
        m_startRow->setVisible(m_model.ShowsStartAddress());
        break;
    }
    case CCurProp::PAGE_INFO: {
        QTextCursor cursor = m_information->textCursor();
        cursor.clearSelection();
        // textCursor() returns a copy, so clearing the selection takes effect only when the cursor
        // is set again.
        m_information->setTextCursor(cursor);
        break;
    }
    default: break;
    }
}

// Returns whether the page may be left. All three texts go to the model first, whatever the page,
// because its TakePage works on them; the two addresses are then shown again as the model left
// them.
bool CCurPropWindow::TakePage(int page) {
    m_model.fileAddressText = m_open->address->text().toStdString();
    m_model.highestAddressText = m_highest->text().toStdString();
    m_model.fuseCountText = m_fuses->text().toStdString();
    const CCurProp::Field refused = m_model.TakePage(page);
    m_open->address->setText(Qs(m_model.fileAddressText));
    m_highest->setText(Qs(m_model.highestAddressText));
    // Only these three codes point to a field; any other result counts as acceptance. A new kind
    // of refusal needs its own case here, or the page would be left despite it.
    QLineEdit* field = refused == CCurProp::FIELD_FILE_ADDRESS      ? m_open->address
                       : refused == CCurProp::FIELD_HIGHEST_ADDRESS ? m_highest
                       : refused == CCurProp::FIELD_FUSE_COUNT      ? m_fuses
                                                                    : nullptr;
    if (field)
        DialogParts::SelectForCorrection(field);
    return field == nullptr;
}

void CCurPropWindow::accept() {
    // Only the page in front still has to be taken, since the others passed through the leave hook
    // when they were left. A refused text, say a fuse count, keeps the window open with that field
    // selected.
    if (TakePage(m_tabs->Page()))
        QDialog::accept();
}
