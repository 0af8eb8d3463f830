// The settings dialogs of files, run from the main window's Settings menu offscreen: each
// edits what it names, keeps it across a restart and refuses bad values with its message.
// With QEL_SCREENSHOT_DIR set, every dialog and every page of the sheets is saved there.

#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "buffer/CurProp.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileExtDlg.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjDocView.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ui/CurPropWindow.h"
#include "platform/Profile.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandTable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using GuiTest::Find;

namespace {

// Both the file defaults dialog and the current file sheet are held to this exact text, line break
// included, so rewording it in one of them breaks a test of the other.
constexpr const char* kBadAddress = "Hexadecimal Address is not valid\nPlease re-enter";

// The settings, the shell state and the file defaults live outside the fixture, so they are reset
// on the way in and the last two again on the way out; otherwise a choice made in one test would
// show up in the next.
class SettingsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        FileDefaults() = CFileDefaults{};
    }
    // The current file sheet is also kept outside the fixture, so it is cleared here and does not
    // carry over into the next test.
    void TearDown() override {
        Shell() = CShellState{};
        FileDefaults() = CFileDefaults{};
        SetCurrentFileSheet(nullptr);
    }

    // Runs a Settings command; the action works its dialog, which must be closed by then.
    static void Run(CMainFrame& frame, int command, std::function<void(QDialog&)> action) {
        // The handler is registered first because RunCommand opens a modal dialog and comes back
        // after it has closed. The flag shows that a dialog did appear: without it, a command that
        // opened none would skip all the checks inside the action and still pass.
        bool ran = false;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            action(dialog);
            ran = true;
        });
        frame.RunCommand(command);
        EXPECT_TRUE(ran);
    }
    // Chooses an item as the user does, so the list reports it.
    static void Choose(QComboBox* list, int code) {
        // The item data holds the format code, which is not the row, and findData gives -1 for a
        // code the list lacks. The assertion then leaves this helper, not the test that called it.
        const int index = list->findData(code);
        ASSERT_GE(index, 0) << code;
        list->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so a handler
        // connected to it would not run without this line.
        emit list->activated(index);
    }
    // Takes the row itself, for lists that the tests address by position instead of by item data.
    static void ChooseRow(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Types over the edit's text, key by key; an empty text deletes it.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        // keyClicks sends nothing for an empty string, which would leave the old text selected but
        // still there.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        // Real key events pass through the edit's validator and its per-key handlers; setText
        // would bypass the validator and emit no textEdited.
        QTest::keyClicks(edit, text);
    }
    // A small Intel hex file opened in the frame.
    static CObjDoc* OpenHexFile(CMainFrame& frame) {
        // The first record holds 0x10 data bytes at address 0. Its bytes before the checksum add
        // up to 0x10 + 0x78 = 0x88, and 0x88 + 0x78 = 0x100, so the low byte of the whole sum is
        // zero as Intel hex requires. The second record ends the file.
        const std::string path = MakeTestFolder("files") + "prog.hex";
        WriteFileText(path, ":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n");
        Shell().connectionMode = CONNECTION_OFFLINE;
        frame.Documents().OpenDocumentFile(path);
        // The active document is asked for next, so the file's window is made active explicitly.
        // front() is the window created first, so the helper suits a frame that has no other file
        // open.
        frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
        return frame.Documents().ActiveObjectDocument();
    }

    // Collects message boxes and beeps in the order they occur, so no one has to answer them. As a
    // member it exists before SetUp runs and until after TearDown.
    CRecordingUi m_ui;
};

// ---- Default file settings ---------------------------------------------------------------------

TEST_F(SettingsDialogs, FileDefaultsEditedThroughTheMenuAndKeptAcrossARestart) {
    {
        // The frame has a block of its own so that it is closed and destroyed before the settings
        // are read back, as at the end of a real run.
        CMainFrame frame;
        frame.show();
        Run(frame, ID_SETTINGS_FILE_DEFAULTS, [&](QDialog& dialog) {
            GuiTest::Screenshot(dialog, "file-defaults");
            auto* format = Find<QComboBox>(dialog, "formatList");
            auto* address = Find<QLineEdit>(dialog, "fileAddress");
            EXPECT_EQ(format->currentText(), "By Extension");
            EXPECT_EQ(format->count(), 20);
            EXPECT_EQ(address->text(), "00000000");
            EXPECT_FALSE(Find<QLineEdit>(dialog, "fill8Bit")->isEnabled());
            // A fuse map has neither a file address nor a polarity, so code 19 hides both. Going
            // back to code 6 below must bring the address back.
            Choose(format, 19);
            EXPECT_TRUE(address->isHidden());
            EXPECT_TRUE(Find<QComboBox>(dialog, "polarityList")->isHidden());
            GuiTest::Screenshot(dialog, "file-defaults-jedec");
            Choose(format, 6);
            EXPECT_FALSE(address->isHidden());
            ChooseRow(Find<QComboBox>(dialog, "byteSelectList"), 2);
            ChooseRow(Find<QComboBox>(dialog, "polarityList"), 1);
            ChooseRow(Find<QComboBox>(dialog, "emptyFillList"), 1);
            auto* fillWord = Find<QLineEdit>(dialog, "fill16Bit");
            auto* fillByte = Find<QLineEdit>(dialog, "fill8Bit");
            EXPECT_TRUE(fillWord->isEnabled());
            // The two fill edits are views of one value: the byte edit follows the low half of the
            // word, so A5C3 gives C3.
            Type(fillWord, "a5c3");
            EXPECT_EQ(fillWord->text(), "A5C3");
            EXPECT_EQ(fillByte->text(), "C3");
            Type(fillByte, "123"); // checked at each key: the third digit is refused
            EXPECT_EQ(fillByte->text(), "12");
            // The link works in the other direction too: 12 replaces the low byte C3 and the high
            // byte A5 stays, giving A512.
            EXPECT_EQ(fillWord->text(), "A512");
            // The whole list is compared, so the refused digit caused the single beep and the keys
            // before it caused none.
            EXPECT_EQ(m_ui.beeps, std::vector<BeepKind>{BeepKind::Asterisk});
            // Ticking this box brings up an information message, which is why the address error
            // further down is box number 1 and not 0.
            Find<QCheckBox>(dialog, "autoCloseOnRead")->click();
            ASSERT_EQ(m_ui.boxes.size(), 1u);
            EXPECT_EQ(m_ui.boxes[0].icon, MsgIcon::Information);

            // Nine digits do not read: the dialog stays, the address selected.
            Type(address, "123456789");
            Find<QPushButton>(dialog, "okButton")->click();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(m_ui.boxes.size(), 2u);
            EXPECT_EQ(m_ui.boxes[1].text, kBadAddress);
            EXPECT_EQ(address->selectedText(), "123456789");
            // The dialog shows format 6 by now, yet the shared defaults still hold 2, the value of
            // a fresh object: a refused OK must not store part of the choices.
            EXPECT_EQ(FileDefaults().GetFormat(), 2);
            // Fewer than eight digits are accepted, and the text is read as hexadecimal: 0x1FF00.
            Type(address, "1ff00");
            GuiTest::Screenshot(dialog, "file-defaults-custom");
            Find<QPushButton>(dialog, "okButton")->click();
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(FileDefaults().GetFormat(), 6);
        EXPECT_EQ(FileDefaults().GetFileAddress(), 0x1FF00u);
        frame.close();
    }
    // Reading into a new object after the reload shows that the values come from the store;
    // FileDefaults() still holds them in memory and would prove nothing.
    ReloadSettings();
    CFileDefaults restarted;
    restarted.LoadSettings();
    EXPECT_EQ(restarted.GetFormat(), 6);
    EXPECT_EQ(restarted.GetByteSelect(), 2);
    EXPECT_EQ(restarted.GetPolarity(), 1);
    EXPECT_EQ(restarted.GetFileAddress(), 0x1FF00u);
    EXPECT_EQ(restarted.GetFillMode(), 1);
    // This is the word as it stood after the third digit was refused, not the A5C3 typed first.
    EXPECT_EQ(restarted.GetFillValue(), 0xA512);
    EXPECT_EQ(restarted.GetReadAutoClose(), 1);
}

TEST_F(SettingsDialogs, FileDefaultsCancelAndResetChangeNothingUntilOk) {
    // Both values differ from the defaults, so the effect of Reset is visible in the dialog and an
    // early write to the shared object would be caught after Cancel.
    FileDefaults().SetFormat(7);
    FileDefaults().SetReadAutoClose(1);
    CMainFrame frame;
    Run(frame, ID_SETTINGS_FILE_DEFAULTS, [&](QDialog& dialog) {
        Find<QPushButton>(dialog, "resetButton")->click();
        EXPECT_EQ(Find<QComboBox>(dialog, "formatList")->currentText(), "By Extension");
        EXPECT_FALSE(Find<QCheckBox>(dialog, "autoCloseOnRead")->isChecked());
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_EQ(FileDefaults().GetFormat(), 7);
    EXPECT_EQ(FileDefaults().GetReadAutoClose(), 1);
}

// ---- Current file settings ---------------------------------------------------------------------

TEST_F(SettingsDialogs, CurrentFileSheetShowsEveryPageAndItsChoicesReachTheFile) {
    CMainFrame frame;
    frame.show();
    CObjDoc* document = OpenHexFile(frame);
    ASSERT_NE(document, nullptr);
    // The text has to be in place before the sheet opens. The information page shows each carriage
    // return and line feed pair as one line break and keeps the tabs.
    document->GetObjFile().SetDescription("Intel hex file\r\n\tdata\t16 bytes\r\n");
    Run(frame, ID_SETTINGS_CURRENT_FILE, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Current File Settings - prog.hex");
        auto* pages = Find<QTabWidget>(dialog, "pages");
        EXPECT_EQ(pages->currentIndex(), 0);
        // The loop runs to pages->count() and uses the page number as index here, so a page added
        // to the sheet needs a name in this array at the matching position.
        const char* names[] = {"current-file-open", "current-file-display", "current-file-edit",
                               "current-file-save", "current-file-info"};
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            GuiTest::Screenshot(dialog, names[page]);
        }
        EXPECT_EQ(Find<QPlainTextEdit>(dialog, "information")->toPlainText(),
                  "Intel hex file\n\tdata\t16 bytes\n");
        // A binary file cannot be saved as a fuse map.
        pages->setCurrentIndex(CCurProp::PAGE_SAVE);
        auto* save = Find<QComboBox>(dialog, "saveFormatList");
        EXPECT_EQ(save->currentText(), "Intel Hexadecimal");
        // The list has already moved to code 19 when the refusal comes, so the sheet has to put it
        // back to the earlier format as well as report the error.
        Choose(save, 19);
        EXPECT_EQ(m_ui.Errors(),
                  std::vector<std::string>{"Open format and Save format are not compatible"});
        EXPECT_EQ(save->currentText(), "Intel Hexadecimal");

        // A bad address keeps its page.
        pages->setCurrentIndex(CCurProp::PAGE_OPEN);
        auto* address = Find<QLineEdit>(dialog, "fileAddress");
        Type(address, "");
        // Leaving a page checks it first. The turn to the display page is undone, so the current
        // index is still the open page after the call.
        pages->setCurrentIndex(CCurProp::PAGE_DISPLAY);
        EXPECT_EQ(pages->currentIndex(), CCurProp::PAGE_OPEN);
        ASSERT_FALSE(m_ui.boxes.empty());
        EXPECT_EQ(m_ui.boxes.back().text, kBadAddress);
        Type(address, "10");
        ChooseRow(Find<QComboBox>(dialog, "polarityList"), 1);
        pages->setCurrentIndex(CCurProp::PAGE_DISPLAY);
        Find<QRadioButton>(dialog, "wordsRadio")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    });
    // The choices end up in two places: polarity and address in the reader, the data width in the
    // object file itself.
    CObjFileRead* reader = document->GetObjFile().GetReader();
    EXPECT_EQ(reader->GetPolarity(), 1);
    EXPECT_EQ(reader->GetFileAddress(), 0x10u);
    // Width 1 means words, the choice made with wordsRadio; it is not a number of bytes.
    EXPECT_EQ(document->GetObjFile().GetDataWidth(), 1);
}

TEST_F(SettingsDialogs, CurrentFileSheetOfAnEditedFuseMap) {
    // The sheet works from a plain set of values, so an edited fuse map can be described here
    // without a frame or a file on disk.
    CurrentFileSettings jedec;
    jedec.fileName = "logic.jed";
    jedec.openFormat = 19;
    jedec.saveFormat = 19;
    jedec.modified = 1;
    jedec.edit = 1;
    jedec.fuses = 2194;
    jedec.highestAddress = 0xFF;
    jedec.information = "Fuse map of a small PLD";
    CCurProp sheet(jedec);
    CCurPropWindow window(sheet);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* pages = Find<QTabWidget>(dialog, "pages");
        // With modified and edit set, the sheet starts on its edit page; the unedited file of the
        // previous test started on page 0.
        EXPECT_EQ(pages->currentIndex(), CCurProp::PAGE_EDIT);
        // A widget on a page that is not current counts as hidden from the tabs too, so
        // isVisibleTo says something about the widget itself after its page has been turned to.
        EXPECT_FALSE(Find<QLineEdit>(dialog, "highestAddress")->isVisibleTo(pages));
        auto* fuses = Find<QLineEdit>(dialog, "fuseCount");
        EXPECT_TRUE(fuses->isVisibleTo(pages));
        GuiTest::Screenshot(dialog, "current-file-jedec-edit");
        pages->setCurrentIndex(CCurProp::PAGE_OPEN);
        // Once the data has been edited the open format can no longer be changed, and the note on
        // the page explains it.
        EXPECT_FALSE(Find<QComboBox>(dialog, "formatList")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "fileAddress")->isVisibleTo(pages));
        // The label is looked up from the current page, not from the whole dialog, and the first
        // 22 characters are compared, which ends in the middle of a word.
        EXPECT_EQ(pages->currentWidget()->findChild<QLabel*>("note")->text().left(22),
                  "After editing has take");
        GuiTest::Screenshot(dialog, "current-file-jedec-open");
        pages->setCurrentIndex(CCurProp::PAGE_EDIT);
        Type(fuses, "70000");
        Find<QPushButton>(dialog, "okButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_ui.boxes.back().text, "Please enter an integer between 1 and 64000.");
        Type(fuses, "2000");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    // The window works on the sheet it was given, so the accepted count is read there: 2000, with
    // no trace of the refused 70000.
    EXPECT_EQ(sheet.Values().fuses, 2000u);
}

// ---- File extensions ---------------------------------------------------------------------------

TEST_F(SettingsDialogs, FileExtensionsAddRemoveAndTheFormatsOfOtherFiles) {
    // SetUp has reset the settings, so the table is loaded with its default entries, the eleven
    // counted below.
    LoadExtensions();
    CMainFrame frame;
    Run(frame, ID_SETTINGS_EXTENSIONS, [&](QDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "extensionList");
        EXPECT_EQ(list->topLevelItemCount(), 11);
        GuiTest::Screenshot(dialog, "file-extensions");
        list->setCurrentItem(list->topLevelItem(3)); // .MCS
        Find<QPushButton>(dialog, "removeButton")->click();
        EXPECT_EQ(list->topLevelItemCount(), 10);
        EXPECT_EQ(list->topLevelItem(3)->text(0), ".MOT");

        // The inner handler must be registered before the Add button is clicked, because that
        // click opens a second modal dialog and does not return until it closes.
        GuiTest::OnNextModal([&](QDialog& add) {
            GuiTest::Screenshot(add, "add-extension");
            auto* extension = Find<QLineEdit>(add, "extension");
            // The extension is still empty here, which is refused, and the dialog stays open.
            Find<QPushButton>(add, "okButton")->click();
            EXPECT_TRUE(add.isVisible());
            EXPECT_EQ(m_ui.Errors().back(),
                      "Invalid extension name (up to 3 printable chars, not including \\etc)");
            Type(extension, "ihx");
            EXPECT_EQ(extension->text(), "IHX");
            // This is a row, not a format code; row 2 is Intel Hexadecimal, whose code 6 is found
            // again after the reload.
            Find<QComboBox>(add, "formatList")->setCurrentIndex(2);
            Find<QPushButton>(add, "okButton")->click();
            EXPECT_FALSE(add.isVisible());
        });
        Find<QPushButton>(dialog, "addButton")->click();
        EXPECT_EQ(list->topLevelItemCount(), 11);
        // The list is kept sorted: .IHX takes the row that .MCS had, just before .MOT. The dot is
        // added to the typed IHX.
        EXPECT_EQ(list->topLevelItem(3)->text(0), ".IHX");
        EXPECT_EQ(list->topLevelItem(3)->text(1), "Intel Hexadecimal");
        Choose(Find<QComboBox>(dialog, "otherFormatList"), 19);
        Choose(Find<QComboBox>(dialog, "newFileFormatList"), 7);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    ReloadSettings();
    EXPECT_EQ(CFileParams::FormatFromExtension("x.ihx"), 6);
    // With .MCS removed, the name falls back to the format chosen for other files, the same 19 an
    // unknown extension gets.
    EXPECT_EQ(CFileParams::FormatFromExtension("x.mcs"), 19);
    EXPECT_EQ(CFileParams::FormatFromExtension("x.unknown"), 19);
    EXPECT_EQ(CFileParams::GetNewFileFormat(), 7);
}

// ---- File format preferences -------------------------------------------------------------------

TEST_F(SettingsDialogs, FileFormatPreferencesBothPagesStoredOnOkOnly) {
    CMainFrame frame;
    Run(frame, ID_SETTINGS_FILE_FORMATS, [&](QDialog& dialog) {
        auto* pages = Find<QTabWidget>(dialog, "pages");
        GuiTest::Screenshot(dialog, "file-formats-intel");
        // The pages share object names such as lowerCaseOk, so widgets are looked up from their
        // own page and not from the dialog.
        auto* intel = pages->widget(0);
        EXPECT_TRUE(Find<QCheckBox>(*intel, "lowerCaseOk")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(*intel, "checksumErrorsOk")->isChecked());
        Find<QCheckBox>(*intel, "checksumErrorsOk")->click();
        Find<QCheckBox>(*intel, "zeroLengthEof")->click();
        auto* bytes = Find<QLineEdit>(*intel, "bytesPerRecord");
        EXPECT_EQ(bytes->text(), "16");
        // 200 lies outside 1 to 128, so the attempt to turn the page leaves the Intel page current
        // and reports the range.
        Type(bytes, "200");
        pages->setCurrentIndex(1);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(m_ui.boxes.back().text, "Please enter an integer between 1 and 128.");
        Type(bytes, "32");
        pages->setCurrentIndex(1);
        ASSERT_EQ(pages->currentIndex(), 1);
        GuiTest::Screenshot(dialog, "file-formats-motorola");
        auto* mot = pages->widget(1);
        // findChild is called directly because a missing widget is the expected answer.
        EXPECT_EQ(mot->findChild<QCheckBox*>("zeroLengthEof"), nullptr);
        Find<QCheckBox>(*mot, "lowerCaseOk")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    });
    ReloadSettings();
    // The Intel and Motorola options are stored separately: the click on the second page turned
    // off lowerCaseOk for Motorola.
    HexFormatOptions intel = CFileParams::GetIntelHexOptions();
    EXPECT_EQ(intel.checksumErrorsOk, 1);
    EXPECT_EQ(intel.zeroLengthEof, 1);
    EXPECT_EQ(intel.bytesPerRecord, 32);
    EXPECT_EQ(CFileParams::GetMotHexOptions().lowerCaseOk, 0);

    // Restore Defaults puts 16 back into the edit, but Cancel follows, so the stored 32 has to
    // survive.
    Run(frame, ID_SETTINGS_FILE_FORMATS, [&](QDialog& dialog) {
        auto* intelPage = Find<QTabWidget>(dialog, "pages")->widget(0);
        Find<QPushButton>(*intelPage, "restoreDefaults")->click();
        EXPECT_EQ(Find<QLineEdit>(*intelPage, "bytesPerRecord")->text(), "16");
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_EQ(CFileParams::GetIntelHexOptions().bytesPerRecord, 32);
}

// ---- Colours -----------------------------------------------------------------------------------

// Counts the redraws the document asks of it.
class CCountingView : public IObjDocView {
public:
    void OnUpdate() override { ++updates; }
    void SetDisplayMode(int) override {}
    int updates = 0;
};

TEST_F(SettingsDialogs, ColoursChosenAreStoredAtOnceAndTheOpenWindowsRepaint) {
    CMainFrame frame;
    CObjDoc* document = OpenHexFile(frame);
    ASSERT_NE(document, nullptr);
    CCountingView view;
    document->AddView(&view);
    Run(frame, ID_SETTINGS_COLOURS, [&](QDialog& dialog) {
        auto* list = Find<QListWidget>(dialog, "formatList");
        EXPECT_EQ(list->count(), 19);
        EXPECT_EQ(list->currentRow(), 0);
        list->setCurrentRow(2);
        GuiTest::OnNextModal([](QDialog& chooser) {
            auto* colours = qobject_cast<QColorDialog*>(&chooser);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(255, 0, 0));
            colours->accept();
        });
        Find<QPushButton>(dialog, "selectColour")->click();
        // The colour is stored as hexadecimal with blue first and red in the low byte, so pure red
        // reads 0000FF. It is checked while the dialog is still open, which proves it does not
        // wait for OK.
        EXPECT_EQ(GetProfileString("Colours", "IntHex"), "0000FF");
        EXPECT_EQ(view.updates, 1);
        // Cancelling the chooser changes nothing.
        list->setCurrentRow(3);
        GuiTest::OnNextModal([](QDialog& chooser) {
            qobject_cast<QColorDialog*>(&chooser)->setCurrentColor(QColor(0, 0, 255));
            chooser.reject();
        });
        Find<QPushButton>(dialog, "selectColour")->click();
        // The fallback "none" comes back when there is no entry, so the cancelled chooser wrote
        // nothing at all, not even the old colour.
        EXPECT_EQ(GetProfileString("Colours", "MotHex", "none"), "none");
        EXPECT_EQ(view.updates, 1);
        list->setCurrentRow(2);
        GuiTest::Screenshot(dialog, "file-colours");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    // The view is a local declared after the frame and is destroyed before it, so the document
    // must drop its pointer first.
    document->RemoveView(&view);
    ReloadSettings();
    EXPECT_EQ(CFileParams::GetFormatBkColour(6), 0x0000FFu);
}

} // namespace
