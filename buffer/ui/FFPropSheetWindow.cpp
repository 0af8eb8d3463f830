/*
 * Shows the hex reader and writer options of CFFPropSheet on two pages and copies them back when
 * they are accepted. Each page is built by BuildPage, filled from the model by ShowPage and read
 * back by TakePage, which the sheet calls when a page is left and accept calls for both. m_pages
 * keeps the controls of each page under its page number, so the tab order and the model's page
 * constants have to agree. Saving comes last, after both pages have been taken.
 */
#include "buffer/ui/FFPropSheetWindow.h"

#include "buffer/FFPropSheet.h"
#include "platform/StringTable.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"
#include "ui/SheetPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The name becomes the Qt object name, by which the box can be found among its parent's children;
// the & in the text marks the shortcut letter.
QCheckBox* NewCheck(const char* text, const char* name, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(name);
    return check;
}
} // namespace

CFFPropSheetWindow::CFFPropSheetWindow(CFFPropSheet& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("fileFormatPreferences");
    setWindowTitle(QString::fromStdString(LoadString(CFFPropSheet::IDS_CAPTION)));
    m_tabs = new CSheetPages(this);
    m_tabs->setObjectName("pages");
    m_tabs->addTab(BuildPage(CFFPropSheet::PAGE_INTEL_HEX), "Intel Hex");
    m_tabs->addTab(BuildPage(CFFPropSheet::PAGE_MOT_HEX), "Mot Hex");
    m_tabs->PlaceIn(this);
    // TakePage reads the controls held in m_pages, so the hook is set once BuildPage has filled
    // both entries. Its false result tells the sheet that the page's record size was refused.
    m_tabs->leave = [this](int page) { return TakePage(page); };
}

QWidget* CFFPropSheetWindow::BuildPage(int page) {
    auto* widget = new QWidget;
    widget->setObjectName(page == CFFPropSheet::PAGE_INTEL_HEX ? "intelHexPage" : "motHexPage");
    // A reference, so that the pointers stored below stay in m_pages for ShowPage and TakePage.
    // The array has two entries, so page must be 0 or 1.
    PageControls& c = m_pages[page];
    auto* reading = new QGroupBox("Reading", widget);
    auto* checks = new QVBoxLayout(reading);
    c.checksumErrors = NewCheck("Accept file with &checksum error(s)", "checksumErrorsOk", reading);
    c.lowerCase = NewCheck("Accept record with &lower case characters", "lowerCaseOk", reading);
    checks->addWidget(c.checksumErrors);
    checks->addWidget(c.lowerCase);
    // On a page without this option the pointer stays null, and ShowPage and TakePage test it
    // before use.
    if (CFFPropSheet::HasZeroLengthEof(page)) {
        c.zeroLengthEof = NewCheck("Accept &zero length record as EOF", "zeroLengthEof", reading);
        checks->addWidget(c.zeroLengthEof);
    }
    auto* writing = new QGroupBox("Writing", widget);
    c.bytesPerRecord = new QLineEdit(writing);
    c.bytesPerRecord->setObjectName("bytesPerRecord");
    // Room for five digits plus two average characters for the edit's frame and margins.
    c.bytesPerRecord->setFixedWidth(c.bytesPerRecord->fontMetrics().horizontalAdvance("00000") +
                                    2 * c.bytesPerRecord->fontMetrics().averageCharWidth());
    auto* label = new QLabel("&Bytes per record written", writing);
    label->setBuddy(c.bytesPerRecord);
    auto* row = new QHBoxLayout(writing);
    row->addWidget(c.bytesPerRecord);
    row->addWidget(label);
    row->addStretch(1);
    auto* defaults = new QPushButton("&Restore Defaults", widget);
    defaults->setObjectName("restoreDefaults");
    // Push buttons in a QDialog are auto-default, so without this Enter could press Restore
    // Defaults.
    defaults->setAutoDefault(false);
    // Only this page's options go back to their defaults. The page number is captured by value
    // because the click comes long after BuildPage has returned.
    connect(defaults, &QPushButton::clicked, this, [this, page] {
        m_model.RestoreDefaults(page);
        ShowPage(page);
    });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(defaults);
    auto* controls = new QVBoxLayout;
    controls->addWidget(reading);
    controls->addWidget(writing);
    controls->addStretch(1);
    controls->addLayout(buttonRow);
    auto* top = new QHBoxLayout(widget);
    top->addWidget(DialogParts::Picture(ID_SETTINGS_FILE_FORMATS, widget));
    top->addLayout(controls, 1);
    // The controls must all exist by now, since ShowPage writes to them.
    ShowPage(page);
    return widget;
}

void CFFPropSheetWindow::ShowPage(int page) {
    const PageControls& c = m_pages[page];
    const HexFormatOptions& o = m_model.Options(page);
    c.checksumErrors->setChecked(o.checksumErrorsOk != 0);
    c.lowerCase->setChecked(o.lowerCaseOk != 0);
    if (c.zeroLengthEof)
        c.zeroLengthEof->setChecked(o.zeroLengthEof != 0);
    // With false the exchange runs from model to text, with true from text to model, as in
    // TakePage.
    std::string text;
    m_model.ExchangeBytesPerRecord(page, false, text);
    c.bytesPerRecord->setText(QString::fromStdString(text));
}

// The check boxes are written straight into the model's options before the record size is tried,
// so they are stored there even if the size is refused.
bool CFFPropSheetWindow::TakePage(int page) {
    const PageControls& c = m_pages[page];
    HexFormatOptions& o = m_model.Options(page);
    o.checksumErrorsOk = c.checksumErrors->isChecked() ? 1 : 0;
    o.lowerCaseOk = c.lowerCase->isChecked() ? 1 : 0;
    if (c.zeroLengthEof)
        o.zeroLengthEof = c.zeroLengthEof->isChecked() ? 1 : 0;
    std::string text = c.bytesPerRecord->text().toStdString();
    if (m_model.ExchangeBytesPerRecord(page, true, text))
        return true;
    DialogParts::SelectForCorrection(c.bytesPerRecord);
    return false;
}

// The current page goes first, so a refusal there stops before the other page is read. The loop
// then skips it, and a refusal of any page leaves the dialog open with nothing saved.
void CFFPropSheetWindow::accept() {
    // A page that was left has been taken already; one never shown holds what it showed.
    if (!TakePage(m_tabs->Page()))
        return;
    for (int page = 0; page < CFFPropSheet::PAGE_COUNT; ++page)
        if (page != m_tabs->Page() && !TakePage(page))
            return;
    m_model.Save();
    QDialog::accept();
}
