// The shell's small dialogs: New File with the device's proposals, About with More and Less,
// event logging with the problem report, the compare and merge pickers, and the save dialog
// that gives a typed name the extension of the chosen type.

#include "app/AboutDlg.h"
#include "app/AboutWindow.h"
#include "app/AppMessages.h"
#include "app/EventLogDlg.h"
#include "app/EventLogWindow.h"
#include "app/NewFileDlg.h"
#include "app/NewFileWindow.h"
#include "app/SaveFileDialog.h"
#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "devices/TypeByCodeDlg.h"
#include "devices/ui/TypeByCodeWindow.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "view/CompareObjDlg.h"
#include "view/MergeDlg.h"
#include "view/ViewMessages.h"
#include "view/ui/CompareObjWindow.h"
#include "view/ui/MergeWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

using GuiTest::Find;

namespace {

// ---- New File -------------------------------------------------------------------------------

TEST(NewFileDlg, DeviceProposalsBySizeAndKind) {
    // areaEnd is the last address, not a count, so the proposed size is one more: 0x1FFFF gives
    // 0x20000 and a last fuse of 1234 gives 1235.
    struct Case {
        const char* name;
        int family, kind;
        uint32_t areaEnd;
        int width;
        int format;
        uint32_t size;
    };
    // Where nothing is proposed the dialog keeps its own start values: 256 bytes, or 100 fuses for
    // JEDEC on a Halcyon. In the last case adding one to 0xFFFFFFFF would wrap to 0 in 32 bits, so
    // the size stays at 0xFFFFFFFF.
    for (const Case& c : {
             Case{"16-bit memory in words", FAMILY_VIREO, 3, 0x1FFFF, 1, 4, 0x20000},
             Case{"8-bit Intel hex device", FAMILY_GARNET, 6, 0x7FF, 0, 6, 0x800},
             Case{"JEDEC on a Vireo", FAMILY_VIREO, 19, 1234, 0, 19, 1235},
             Case{"JEDEC on a Halcyon", FAMILY_HALCYON, 19, 1234, 0, 19, 100},
             Case{"Pelican proposes nothing", FAMILY_PELICAN, 3, 0x7FF, 0, 4, 256},
             Case{"other kinds propose nothing", FAMILY_VIREO, 23, 0x7FF, 0, 4, 256},
             Case{"the whole space in words", FAMILY_VIREO, 3, 0xFFFFFFFF, 1, 4, 0xFFFFFFFF},
         }) {
        CNewFileDlg dialog;
        dialog.PresetFromDevice(c.family, c.kind, c.areaEnd, c.width);
        // GetSize answers for the format in force, fuses for 19 and bytes derived from the highest
        // address for the others, so the format is set before the size is read.
        dialog.SetFormat(c.format);
        EXPECT_EQ(dialog.GetSize(), c.size) << c.name;
    }
}

TEST(NewFileDlg, AddressesAreOneToEightHexDigits) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t value;
    };
    // Lower case is accepted, but an empty text, a ninth digit, a letter beyond F and a leading
    // blank are all refused; the blank matters because common number parsers skip it.
    for (const Case& c :
         {Case{"FF", true, 0xFF}, Case{"0001ffff", true, 0x1FFFF},
          Case{"FFFFFFFF", true, 0xFFFFFFFF}, Case{"", false, 0}, Case{"123456789", false, 0},
          Case{"12G4", false, 0}, Case{" 12", false, 0}}) {
        uint32_t value = 0;
        EXPECT_EQ(CNewFileDlg::ParseHexAddress(c.text, value), c.valid) << c.text;
        // The value is checked for accepted texts alone; the test makes no demand on what a
        // refused text leaves in it.
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NewFileWindow, JedecSwapsTheAddressForTheFuseCountAndChecksItsRange) {
    // The recorder is created before the window so that the message from a refused accept lands in
    // it.
    CRecordingUi ui;
    CNewFileDlg model;
    CNewFileWindow window(model);
    window.show();
    auto* formats = Find<QComboBox>(window, "formatList");
    auto* address = Find<QLineEdit>(window, "highestAddress");
    auto* fuses = Find<QLineEdit>(window, "fuseCount");
    EXPECT_EQ(formats->count(), 15);
    EXPECT_EQ(formats->currentText(), "Binary");
    // The highest address 0xFF stands for the 256 bytes a new file has by default.
    EXPECT_EQ(address->text(), "000000FF");
    EXPECT_TRUE(address->isVisible());
    EXPECT_FALSE(fuses->isVisible());
    GuiTest::Screenshot(window, "new-file");
    // The row is found through the format code in the item data, so the test does not depend on
    // the order of the list.
    formats->setCurrentIndex(formats->findData(19));
    EXPECT_FALSE(address->isVisible());
    EXPECT_TRUE(fuses->isVisible());
    EXPECT_TRUE(Find<QLabel>(window, "fusesLabel")->isVisible());
    GuiTest::Screenshot(window, "new-file-jedec");
    fuses->setText("0");
    // Zero is just below the allowed range of 1 to 64000. Calling accept directly runs the same
    // check that confirming the dialog does.
    window.accept();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Please enter an integer between 1 and 64000.");
    // result() is 0 until the dialog is accepted, so this shows that the refused accept did not
    // finish it.
    EXPECT_EQ(window.result(), 0);
    fuses->setText("2000");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(model.GetFormat(), 19);
    // The fuse count is the size as typed; nothing is added to it, unlike a highest address.
    EXPECT_EQ(model.GetSize(), 2000u);
}

TEST(NewFileWindow, AnInvalidAddressKeepsTheDialogOpen) {
    CRecordingUi ui;
    CNewFileDlg model;
    CNewFileWindow window(model);
    auto* address = Find<QLineEdit>(window, "highestAddress");
    address->setText("");
    window.accept();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Hexadecimal Address is not valid\nPlease re-enter");
    EXPECT_EQ(window.result(), 0);
    // The text becomes upper case even when set by the program, so the conversion does not rely on
    // key events.
    address->setText("1fff");
    EXPECT_EQ(address->text(), "1FFF");
    window.accept();
    // The highest address 0x1FFF makes a size of 0x1FFF + 1 = 0x2000.
    EXPECT_EQ(model.GetSize(), 0x2000u);
}

// ---- About ----------------------------------------------------------------------------------

TEST(AboutDlg, TextsFollowTheProgrammerAndTheLink) {
    // Versions are packed as major and minor byte and shown in decimal: 0x0521 is 5 and 0x21 = 33,
    // so V5.33, and 0x0103 is V1.03.
    AboutFacts facts;
    facts.programVersion = 0x0521;
    facts.connectionMode = CONNECTION_OFFLINE;
    facts.model = MODEL_VIREO;
    facts.driverVersion = 0x0103;
    CAboutDlg offline(facts);
    EXPECT_EQ(offline.ReleaseText(), "OSTRAVIX Release V5.33");
    // The facts already name a model, but offline its name stays empty and the logic number is a
    // dash; the driver version is shown all the same.
    EXPECT_EQ(offline.ModelText(), "");
    EXPECT_EQ(offline.LogicText(), "Logic: -");
    EXPECT_EQ(offline.DriverText(), "Driver: V1.03");
    EXPECT_EQ(offline.UsbSerialText(), "None");
    EXPECT_FALSE(offline.ShowsBuffer());

    // The same facts are built upon from one dialog to the next, so whatever is not set again
    // still holds for the later ones.
    facts.connectionMode = CONNECTION_ONLINE;
    facts.family = FAMILY_HALCYON;
    facts.model = MODEL_HALCYON40;
    // 16777216 bytes times 8 is 134217728 bits, which is 128 times 1048576 and hence 128 Mbit.
    facts.ramBufferBytes = 16777216;
    // The serial number is written in decimal, padded to six digits.
    facts.usbSerial = 1234;
    facts.usbLibraryVersion = 0x0101;
    CAboutDlg halcyon(facts);
    EXPECT_EQ(halcyon.ModelText(), "Halcyon40");
    EXPECT_TRUE(halcyon.ShowsBuffer());
    EXPECT_EQ(halcyon.BufferText(), "RAM Buffer: 128 Mbit");
    EXPECT_EQ(halcyon.UsbSerialText(), "s/n: 001234");
    EXPECT_EQ(halcyon.UsbLibraryText(), "usb library: V1.01");

    // The logic and extension numbers come out as two hexadecimal digits, the transforms as two
    // decimal ones: 0x3A reads 3A, while 12 reads 12 and not 0C.
    facts.family = FAMILY_VIREO;
    facts.deviceNumbers = true;
    facts.logicNumber = 0x3A;
    facts.extensionNumber = 0x0B;
    facts.transform = 7;
    facts.actualTransform = 12;
    facts.eMap = 3;
    CAboutDlg vireo(facts);
    EXPECT_EQ(vireo.LogicText(), "Logic: 3A");
    EXPECT_EQ(vireo.ExtensionText(), "Exten: 0B");
    EXPECT_EQ(vireo.TransformText(), "Xform: 07");
    EXPECT_EQ(vireo.ActualText(), "Actual: 12");
    EXPECT_EQ(vireo.EnlargeReduceText(), "Enl/Red: 03");
    // The buffer size is still set from the Halcyon step, so it is the family that hides the line
    // and not a missing value.
    EXPECT_FALSE(vireo.ShowsBuffer());
}

TEST(AboutWindow, OpensCompactAndMoreShowsTheDetails) {
    AboutFacts facts;
    facts.programVersion = 0x0521;
    facts.connectionMode = CONNECTION_ONLINE;
    facts.family = FAMILY_VIREO;
    facts.model = MODEL_VIREO;
    facts.usbSerial = 42;
    facts.usbLibraryVersion = 0x0101;
    // Fills in what depends on the machine running the test, so the platform text is checked for
    // being present and not for its wording.
    CAboutDlg::ReadPlatform(facts);
    EXPECT_FALSE(facts.platform.empty());
    EXPECT_EQ(facts.system, "Linux");
    QSize compact;
    // The second round shows that a new window opens compact again after an earlier one was
    // expanded. The size measured in the first round is the yardstick for it.
    for (int opening = 0; opening < 2; ++opening) {
        CAboutDlg model(facts);
        CAboutWindow window(model);
        window.show();
        auto* more = Find<QPushButton>(window, "moreLessButton");
        auto* details = Find<QWidget>(window, "morePart");
        EXPECT_FALSE(details->isVisible());
        EXPECT_EQ(more->text(), "  &More >>");
        EXPECT_EQ(Find<QLabel>(window, "modelName")->text(), "Vireo");
        if (opening == 0)
            compact = window.size();
        EXPECT_EQ(window.size(), compact);
        GuiTest::Screenshot(window, "about-compact");
        more->click();
        // The window may take its new size after the click has returned, when events are
        // processed, so the test waits for the change before it compares heights.
        GuiTest::WaitUntil([&] { return window.size() != compact; });
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(more->text(), "<< &Less");
        EXPECT_GT(window.height(), compact.height());
        EXPECT_EQ(Find<QLabel>(window, "usbSerial")->text(), "s/n: 000042");
        GuiTest::Screenshot(window, "about-expanded");
        more->click();
        EXPECT_FALSE(details->isVisible());
    }
}

// ---- Event logging ----------------------------------------------------------------------------

class EventLogDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        // The file has to exist, because sending a report without a log is refused. Each test of
        // the fixture starts with this short one.
        m_log = MakeTestFolder("eventlog") + "qel_log.txt";
        WriteFileText(m_log, "-----\r\n");
    }
    void TearDown() override { Shell() = CShellState{}; }
    // Makes a mailer that notes what it was handed and gives the chosen answer, so no mail program
    // is started. It holds a pointer to the fixture and must not be called after the test ends.
    CEventLogDlg::Mailer Recorder(ExternalPrograms::MailResult answer) {
        return [this, answer](const std::string& to, const std::string& subject,
                              const std::string& text, const std::string& attachment) {
            mails.push_back({to, subject, text, attachment});
            return answer;
        };
    }
    CRecordingUi m_ui;
    std::string m_log;
    // One entry for each mail, in the order recipient, subject, text and attachment, so index 2 is
    // the problem description.
    std::vector<std::vector<std::string>> mails;
};

TEST_F(EventLogDlgTest, SendReportChecksInTurnThenHandsTheMailOver) {
    CEventLogDlg dialog;
    const auto mailer = Recorder({ExternalPrograms::MailResult::EXITED, 0});
    // Every call up to the last fails at one check, and the next call clears that obstacle:
    // connection, log file, description. Demo mode does not count as connected.
    Shell().connectionMode = CONNECTION_DEMO;
    EXPECT_FALSE(dialog.OnSendReport(m_log, mailer));
    Shell().connectionMode = CONNECTION_ONLINE;
    EXPECT_FALSE(dialog.OnSendReport("", mailer)); // logging was off all the run
    EXPECT_FALSE(dialog.OnSendReport(m_log, mailer));
    dialog.m_description = "Verify fails at 0x100";
    EXPECT_TRUE(dialog.OnSendReport(m_log, mailer));
    ASSERT_EQ(m_ui.boxes.size(), 4u);
    EXPECT_EQ(m_ui.boxes[0].text, "Programmer must be connected");
    EXPECT_EQ(m_ui.boxes[1].text, "Log file doesn't exist");
    EXPECT_EQ(m_ui.boxes[2].text, "Please describe problem before sending");
    EXPECT_NE(m_ui.boxes[3].text.find("ready in your mail program"), std::string::npos);
    // The three refused calls must not have reached the mailer, so the last call accounts for the
    // only mail.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0],
              (std::vector<std::string>{CEventLogDlg::Recipient(), "QEL User Problem Report",
                                        "Verify fails at 0x100", m_log}));
}

TEST_F(EventLogDlgTest, WhatTheMailProgramAnsweredIsWhatTheUserIsTold) {
    using Result = ExternalPrograms::MailResult;
    // handedOver is the expected return value of OnSendReport, and says is a part of the message
    // shown with it.
    struct Case {
        Result result;
        bool handedOver;
        const char* says;
    };
    Shell().connectionMode = CONNECTION_ONLINE;
    // Exit codes 3 and 4 have messages of their own, and another code, such as 77, is quoted as a
    // number. A mail program still running counts as handed over, since the user finishes the
    // report there.
    for (const Case& c : {Case{{Result::EXITED, 3}, false, "found no mail program"},
                          Case{{Result::EXITED, 4}, false, "the mail program failed"},
                          Case{{Result::EXITED, 77}, false, "ended with code 77"},
                          Case{{Result::NOT_STARTED, 0}, false, "could not be started"},
                          Case{{Result::CRASHED, 0}, false, "stopped abnormally"},
                          Case{{Result::STILL_RUNNING, 0}, true, "send it from there"}}) {
        // The recorder gathers boxes across the loop, so it is emptied for the count of one to
        // hold in each case.
        m_ui.boxes.clear();
        CEventLogDlg dialog;
        dialog.m_description = "problem";
        EXPECT_EQ(dialog.OnSendReport(m_log, Recorder(c.result)), c.handedOver) << c.says;
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_NE(m_ui.boxes[0].text.find(c.says), std::string::npos) << m_ui.boxes[0].text;
        // Not even the successful case may claim that the message was sent, because all the
        // program knows is that the mail program was given it.
        EXPECT_EQ(m_ui.boxes[0].text.find("Message Sent"), std::string::npos);
    }
}

TEST_F(EventLogDlgTest, WindowTakesTheSwitchOnOkAndSendsTheDescriptionTyped) {
    Shell().connectionMode = CONNECTION_ONLINE;
    CEventLogDlg model;
    model.m_logging = 1;
    // Code 4 makes the hand-over fail, which is what should keep the window open further down.
    CEventLogWindow window(model, m_log, Recorder({ExternalPrograms::MailResult::EXITED, 4}));
    window.show();
    EXPECT_TRUE(Find<QCheckBox>(window, "enableLogging")->isChecked());
    EXPECT_EQ(Find<QLabel>(window, "explanation")->text().toStdString(),
              LoadString(IDS_APP_LOGGING_EXPLANATION));
    Find<QPlainTextEdit>(window, "problemDescription")->setPlainText("It stops at 50%");
    GuiTest::Screenshot(window, "event-logging");
    Find<QPushButton>(window, "sendReport")->click();
    // The typed description arrives in the mail although OK was not pressed, so the window passes
    // it on when the button is clicked.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0][2], "It stops at 50%");
    EXPECT_EQ(window.result(), 0); // a failed hand-over leaves the dialog open
    Find<QCheckBox>(window, "enableLogging")->setChecked(false);
    Find<QPushButton>(window, "okButton")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The model started with logging on; the switch cleared in the window reaches it through OK.
    EXPECT_EQ(model.m_logging, 0);
}

TEST_F(EventLogDlgTest, WindowSaysWhereTheLogIsAlsoWhileLoggingWasOff) {
    CEventLogDlg model;
    // The log in use, else (logging off all the run) where logging would write it.
    for (const auto& [given, shown] :
         {std::pair{m_log, m_log}, {std::string(), CLog::FilePath()}}) {
        // The mailer is given because the window takes one; no report is sent here.
        CEventLogWindow window(model, given, Recorder({}));
        window.show();
        // An empty path stands for a run without logging, and the label then shows
        // CLog::FilePath() instead of a blank.
        EXPECT_EQ(Find<QLabel>(window, "logFile")->text().toStdString(),
                  "The log file is " + shown);
    }
    EXPECT_NE(CLog::FilePath().find("/qel_log.txt"), std::string::npos);
}

// ---- Compare and merge pickers ------------------------------------------------------------------

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        // The preset for new buffers is shared by the whole program, so it is cleared before and
        // after each test to keep one document's format from reaching another test.
        NewPreset() = NewBufferPreset{};
    }
    void TearDown() override { NewPreset() = NewBufferPreset{}; }
    // Makes a document of size 16 with the given format. The preset has to be filled in before
    // OnNewDocument, and the document stays owned by m_docs, so callers must not delete it.
    CObjDoc* Document(const std::string& title, int format = 4) {
        NewPreset() = {true, 16, format};
        // The vector holds pointers, so documents returned earlier keep their addresses when it
        // grows.
        auto& doc = *m_docs.emplace_back(std::make_unique<CObjDoc>());
        doc.OnNewDocument();
        doc.SetTitle(title);
        return &doc;
    }
    CRecordingUi m_ui;
    std::vector<std::unique_ptr<CObjDoc>> m_docs;
};

TEST_F(PickerTest, CompareListsDataFilesSortedAndWantsExactlyTwo) {
    CCompareObjDlg dialog;
    CObjDoc* b = Document("b.hex");
    CObjDoc* a = Document("A.bin");
    // The documents are passed in the wrong order on purpose, with a fuse map between them. The
    // fuse map is left out and A.bin moves ahead of b.hex.
    dialog.List({b, Document("fuses.jed", 19), a});
    ASSERT_EQ(dialog.Entries().size(), 2u);
    EXPECT_EQ(dialog.Entries()[0].text, "A.bin");
    // With exactly two data files there is nothing to choose, so both start out selected and OK
    // works at once.
    EXPECT_TRUE(dialog.Entries()[0].selected && dialog.Entries()[1].selected);
    ASSERT_TRUE(dialog.OnOK());
    // First and second follow the sorted list, not the order in which the documents were passed.
    EXPECT_EQ(dialog.GetFirst(), a);
    EXPECT_EQ(dialog.GetSecond(), b);

    // With three files nothing is selected in advance. One file picked by hand is still too few,
    // so OK is refused with a message.
    dialog.List({a, b, Document("c.s19")});
    EXPECT_FALSE(dialog.Entries()[0].selected);
    dialog.SetSelected(2, true);
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], LoadString(IDS_VIEW_SELECT_TWO_TO_COMPARE));
}

TEST_F(PickerTest, MergeNumbersTheFilesInTheOrderClicked) {
    CMergeDlg dialog;
    CObjDoc* a = Document("a");
    CObjDoc* b = Document("b");
    CObjDoc* c = Document("c");
    // The entries are sorted by title, so indices 0, 1 and 2 are a, b and c whatever the order
    // given here.
    dialog.List({c, a, b});
    // Writes the list as one string for comparison: for each entry its prefix, or two dashes
    // without one, then a star if selected and a blank if not. So "1:*0:*-- " means a is second, b
    // is first and c is not chosen.
    auto prefixes = [&] {
        std::string text;
        for (const auto& entry : dialog.Entries())
            text += (entry.prefix.empty() ? "--" : entry.prefix) + (entry.selected ? "*" : " ");
        return text;
    };
    dialog.OnSelChange(1, true); // b
    dialog.OnSelChange(0, true); // a
    EXPECT_EQ(prefixes(), "1:*0:*-- ");
    dialog.OnSelChange(2, true); // a third is refused
    EXPECT_EQ(prefixes(), "1:*0:*-- ");
    ASSERT_TRUE(dialog.OnOK());
    // The file marked 0: is the first of the merge, so b comes first although a stands above it in
    // the list.
    EXPECT_EQ(dialog.GetFirst(), b);
    EXPECT_EQ(dialog.GetSecond(), a);
    // The numbers close up when a file is released, so a changes from 1: to 0: and a later choice
    // would be the second again.
    dialog.OnSelChange(1, false); // the first taken back: a becomes the first
    EXPECT_EQ(prefixes(), "0:*-- -- ");
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(m_ui.Errors().back(), LoadString(IDS_VIEW_SELECT_TWO_TO_MERGE));
    dialog.OnSelChange(0, false);
    EXPECT_EQ(prefixes(), "-- -- -- ");
}

TEST_F(PickerTest, WindowsShowTheListsAndTakeTheUsersClicks) {
    CObjDoc* one = Document("one.hex");
    CObjDoc* two = Document("two.hex");
    CCompareObjDlg compare;
    // Two documents of a comparable kind are selected by the model before the window is built, and
    // the window has to show that selection in its list.
    compare.List({two, one});
    CCompareObjWindow compareWindow(compare);
    compareWindow.show();
    auto* list = Find<QListWidget>(compareWindow, "fileList");
    EXPECT_EQ(list->selectedItems().size(), 2);
    GuiTest::Screenshot(compareWindow, "compare-files");
    compareWindow.accept();
    EXPECT_EQ(compareWindow.result(), QDialog::Accepted);
    EXPECT_EQ(compare.GetFirst(), one);

    CMergeDlg merge;
    // Sorting puts the titles in the order one, three, two, which gives the rows used by the
    // clicks below.
    merge.List({one, two, Document("three.hex")});
    CMergeWindow mergeWindow(merge);
    mergeWindow.show();
    auto* tree = Find<QTreeWidget>(mergeWindow, "fileList");
    // A click toggles one row of the selection.
    auto click = [tree](int row) {
        // Going through the selection model makes the tree report the change, so the window's own
        // handling of a click takes part in the test.
        tree->selectionModel()->select(tree->model()->index(row, 0),
                                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    };
    click(2); // two.hex
    click(0); // one.hex
    click(1); // three.hex: refused
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "0:");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "1:");
    // The tree has already marked the row when the model refuses it, so the window must take the
    // mark back or the two would disagree.
    EXPECT_FALSE(tree->selectionModel()->isRowSelected(1));
    EXPECT_TRUE(tree->selectionModel()->isRowSelected(2));
    GuiTest::Screenshot(mergeWindow, "merge-files");
    mergeWindow.accept();
    EXPECT_EQ(mergeWindow.result(), QDialog::Accepted);
    // The order of the clicks decides: two.hex was clicked first and is number 0, though it is the
    // last row.
    EXPECT_EQ(merge.GetFirst(), two);
    EXPECT_EQ(merge.GetSecond(), one);
}

// ---- Save dialog -------------------------------------------------------------------------------

TEST(SaveFileDialog, TheChosenTypeGivesTheNameItsExtension) {
    struct Case {
        const char* typed;
        const char* filter;
        const char* expected;
    };
    // The first pattern of the filter supplies the extension, so *.hex wins over *.ihx. A dot in a
    // folder name is not taken for an extension, just the last one of the name is replaced, and
    // the filter (*) leaves the name alone. An empty name becomes the pattern itself.
    for (const Case& c :
         {Case{"image.hex", "Binary (*.bin)", "image.bin"}, Case{"", "Binary (*.bin)", "*.bin"},
          Case{"v1.2/image", "Intel Hexadecimal (*.hex *.ihx)", "v1.2/image.hex"},
          Case{"two.dots.s19", "Binary (*.bin)", "two.dots.bin"},
          Case{"keep.me", "Object Files (*)", "keep.me"}})
        EXPECT_EQ(CSaveFileDialog::NameForType(c.typed, c.filter).toStdString(), c.expected)
            << c.typed;
}

TEST(SaveFileDialog, TheFileListShowsEachFilesNameSizeTypeAndDateWhole) {
    const std::string folder = MakeTestFolder("filelist");
    // A long name and a size of 92000 bytes give the columns something that narrow widths would
    // cut.
    WriteFileText(folder + "a-rather-long-name-of-a-production-image.hex", std::string(92000, 'x'));
    CSaveFileDialog dialog(nullptr, "Open");
    // The tree view and the other inner widgets the tests look up belong to Qt's own dialog; a
    // native one would not have them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.show();
    auto* files = Find<QTreeView>(dialog, "treeView");
    ASSERT_NE(files, nullptr);
    // Qt's file model reads a folder in the background, so the row appears some time after show
    // and has to be waited for.
    ASSERT_TRUE(
        GuiTest::WaitUntil([&] { return files->model()->rowCount(files->rootIndex()) == 1; }));
    // Lets pending events run, such as layout work caused by the new row, before the widths are
    // measured.
    QApplication::processEvents();
    const QFontMetrics metrics(files->font());
    // Name, size, type and date.
    for (int column = 0; column <= 3; ++column) {
        const QString text = files->model()->index(0, column, files->rootIndex()).data().toString();
        // The text is measured in the view's own font, so the check holds for whatever font the
        // machine provides.
        EXPECT_GE(files->header()->sectionSize(column), metrics.horizontalAdvance(text))
            << "column " << column << " cuts " << text.toStdString();
    }
    GuiTest::Screenshot(dialog, "open-file");
}

TEST(SaveFileDialog, ChoosingATypeChangesTheNameChoosingItAgainDoesNot) {
    CSaveFileDialog dialog(nullptr, "Save As");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QString::fromStdString(MakeTestFolder("savedialog")));
    dialog.setNameFilters({"Binary (*.bin)", "Intel Hexadecimal (*.hex)"});
    // Types are numbered from one: 2 is the second filter, Intel Hexadecimal, and row 0 of the
    // list comes back as type 1.
    dialog.SelectType(2);
    dialog.selectFile("image.hex");
    dialog.show();
    auto* types = Find<QComboBox>(dialog, "fileTypeCombo");
    auto* name = Find<QLineEdit>(dialog, "fileNameEdit");
    // Setting the row by program emits neither signal, so both are sent by hand to imitate a
    // choice made by the user.
    auto choose = [types](int index) {
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(types->itemText(index));
    };
    GuiTest::Screenshot(dialog, "save-file");
    choose(0);
    EXPECT_EQ(name->text(), "image.bin");
    EXPECT_EQ(dialog.SelectedType(), 1);
    // Choosing the type that is already in force must leave the edited name untouched.
    name->setText("edited.bin");
    choose(0);
    EXPECT_EQ(name->text(), "edited.bin");
    // With no name to convert, the dialog offers the pattern of the new type.
    name->setText("");
    choose(1);
    EXPECT_EQ(name->text(), "*.hex");
}

} // namespace

namespace {

TEST(TypeByCodeWindowTest, TheWholeCaptionFitsBesideTheTitleBarButtons) {
    CTypeByCodeDlg model;
    CTypeByCodeWindow window(model);
    window.show();
    const QString title = window.windowTitle();
    EXPECT_EQ(title, "Device Type Selection by KVX Code");
    // The caption's text, the window icon and the three buttons of a title bar.
    const QFontMetrics font(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The title bar is drawn outside the dialog, so its parts cannot be measured here; one font
    // height each is allowed for the icon and the three buttons, hence the four.
    EXPECT_GE(window.width(), font.horizontalAdvance(title) + 4 * font.height()) << window.width();
    // Still a dialog of fixed size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    GuiTest::Screenshot(window, "type-by-code");
}

} // namespace
