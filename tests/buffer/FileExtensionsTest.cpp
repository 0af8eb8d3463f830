// The "File Extensions" settings: the defaults of a first start, the extension lists that the
// dialogs edit and the lookup reads, the format chosen for other extensions (which the lookup
// follows) and the format of files made by Read and Upload, all kept across a restart.

#include "buffer/AddExtDlg.h"
#include "buffer/FileExtDlg.h"
#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kSection = "File Extensions";

// Settings are cleared before each test, so a test that wants the built-in extension list has to
// call LoadExtensions itself.
class FileExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }

    // The dialog's rows as "extension format place".
    static std::vector<std::string> RowTexts(const CFileExtDlg& dialog) {
        // Flattens the rows to strings so that a failed comparison prints a readable list. ".MCS 6
        // 2" is the extension .MCS of format 6 at place 2, the setting named "IntHex2".
        std::vector<std::string> texts;
        for (const CFileExtDlg::Row& row : dialog.Rows())
            texts.push_back(row.extension + " " + std::to_string(row.format) + " " +
                            std::to_string(row.place));
        return texts;
    }
    // Goes through the add dialog's model as a user would. The dialog selects by list position, so
    // the format code is translated first. The result is false when the text is refused.
    static bool Add(const std::string& text, int format) {
        CAddExtDlg add;
        add.SetText(text);
        add.ChooseFormat(FormatLists::IndexOf(CAddExtDlg::Formats(), format));
        return add.OnOK();
    }
    static void Store(const char* name, RegValue value) {
        Settings().Set(std::string(kProgramKey) + "\\" + kSection, name, std::move(value));
    }
    CRecordingUi m_ui;
};

TEST_F(FileExtensionsTest, FirstStartStoresBinaryChoicesAndTheBuiltInList) {
    LoadExtensions();
    // The reload after LoadExtensions shows that the defaults were written to the settings and not
    // just held in memory.
    ReloadSettings();
    EXPECT_EQ(GetProfileString(kSection, "DefOpen"), "Binary");
    EXPECT_EQ(GetProfileString(kSection, "NewFiles"), "Binary");
    CFileExtDlg dialog;
    // Rows come in the order of the format table and, within a format, by place.
    EXPECT_EQ(RowTexts(dialog),
              (std::vector<std::string>{".BIN 4 1", ".OTP 5 1", ".HEX 6 1", ".MCS 6 2", ".MOT 7 1",
                                        ".S 7 2", ".JED 19 1", ".POF 20 1", ".JAM 23 1",
                                        ".STAPL 23 2", ".XSVF 26 1"}));
    EXPECT_EQ(dialog.OtherFormats()[dialog.GetOtherIndex()], 4);
    EXPECT_EQ(dialog.NewFileFormats()[dialog.GetNewFilesIndex()], 4);
    // Of the 19 object formats, 9, 10 and 23 are left out here, which makes 16. The list for new
    // files also lacks 5, which makes 15.
    EXPECT_EQ(dialog.OtherFormats().size(), 16u);
    EXPECT_EQ(dialog.NewFileFormats().size(), 15u);
}

TEST_F(FileExtensionsTest, OneStoredExtensionKeepsTheBuiltInListAwayRemovingAllBringsItBack) {
    // A single extension, even at place 4, is enough to stop LoadExtensions from adding the
    // built-in list. It leaves the stored "DefOpen" alone too.
    CFileParams::SetUserExtension(12, 4, ".DEC");
    WriteProfileString(kSection, "DefOpen", "JedFil");
    LoadExtensions();
    CFileExtDlg dialog;
    EXPECT_EQ(RowTexts(dialog), std::vector<std::string>{".DEC 12 4"});
    EXPECT_EQ(GetProfileString(kSection, "DefOpen"), "JedFil");
    dialog.Remove(0);
    EXPECT_TRUE(dialog.Rows().empty());
    LoadExtensions();
    // The dialog holds the rows it read earlier. LoadExtensions changes the settings behind its
    // back, so the rows must be read again before they are counted.
    dialog.FillList();
    EXPECT_EQ(dialog.Rows().size(), 11u);
}

TEST_F(FileExtensionsTest, AddedExtensionsTakeTheFirstFreePlaceAndTheLookupFollowsThem) {
    // Occupies the first place of format 4, so the next extension added to that format has to go
    // to place 2.
    CFileParams::SetUserExtension(4, 1, ".BIN");
    EXPECT_TRUE(Add("hex", 4));
    EXPECT_EQ(CFileParams::GetUserExtension(4, 2), ".HEX");
    // The user's lists are searched before the built-in extensions, so .hex now opens as 4 instead
    // of 6.
    EXPECT_EQ(CFileParams::FormatFromExtension("dump.hex"), 4);
    EXPECT_TRUE(Add(".ihx", 6));
    EXPECT_EQ(CFileParams::GetUserExtension(6, 1), ".IHX");
    EXPECT_EQ(CFileParams::FormatFromExtension("a.IHX"), 6);
    // Five characters at most; the edit keeps the text in upper case.
    CAddExtDlg add;
    add.SetText("abcdefg");
    // Text that is too long is cut to its first five characters without a message; it is not
    // refused.
    EXPECT_EQ(add.GetText(), "ABCDE");
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(FileExtensionsTest, ATenthExtensionIsDroppedWithoutAWord) {
    for (int place = 1; place <= 9; ++place)
        EXPECT_TRUE(Add("E" + std::to_string(place), 7));
    // A format has nine places. OnOK still returns true for the tenth extension, so its result
    // does not prove that anything was stored; the lookup below gives the default 4, not 7.
    EXPECT_TRUE(Add("E10", 7));
    CFileExtDlg dialog;
    EXPECT_EQ(dialog.Rows().size(), 9u);
    EXPECT_EQ(CFileParams::FormatFromExtension("x.e10"), 4);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(FileExtensionsTest, ExtensionsThatCannotBeNamesOrFiltersAreRefusedWithTheirMessage) {
    // After one leading dot at least one character must follow, and no further dot. Blanks,
    // wildcards, path separators and quotes are refused, as are the semicolon and the bar, which
    // separate patterns and entries in a dialog filter.
    const char* refused[] = {"",  ".",   "..",   "A.B",   "A B", "A;B", "A|B", "A*",
                             "?", "A/B", "A\\B", "\"A\"", "A:B", "<A>", "A\tB"};
    for (const char* text : refused) {
        m_ui.boxes.clear();
        EXPECT_FALSE(Add(text, 4)) << text;
        ASSERT_EQ(m_ui.boxes.size(), 1u) << text;
        EXPECT_EQ(m_ui.boxes[0].text,
                  "Invalid extension name (up to 3 printable chars, not including \\etc)");
    }
    // None of the refused texts may have left a value behind.
    CFileExtDlg dialog;
    EXPECT_TRUE(dialog.Rows().empty());
    // A leading dot is kept, not doubled, and one is added where it is missing.
    EXPECT_EQ(CAddExtDlg::StoredForm(".abc"), ".ABC");
    EXPECT_EQ(CAddExtDlg::StoredForm("A-1_~"), ".A-1_~");
}

TEST_F(FileExtensionsTest, RemovingARowDeletesExactlyThatValue) {
    CFileParams::SetUserExtension(6, 1, ".A");
    // Place 2 is left empty on purpose: the list must step over the gap and still find place 3.
    CFileParams::SetUserExtension(6, 3, ".B");
    CFileParams::SetUserExtension(7, 2, ".C");
    CFileExtDlg dialog;
    // Removing the first row deletes "IntHex1" and moves nothing up, so .B stays at place 3.
    dialog.Remove(0);
    EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{".B 6 3", ".C 7 2"}));
    EXPECT_EQ(GetProfileString(kSection, "IntHex1", "gone"), "gone");
    // Positions refer to the rows as they are now. After the first removal, row 1 is .C and no
    // longer .B.
    dialog.Remove(1);
    EXPECT_EQ(RowTexts(dialog), std::vector<std::string>{".B 6 3"});
    // Positions outside the list are ignored, at both ends.
    dialog.Remove(5);
    dialog.Remove(-1);
    EXPECT_EQ(dialog.Rows().size(), 1u);
}

TEST_F(FileExtensionsTest, TheChosenFormatForOtherExtensionsIsTheOneFilesOpenIn) {
    LoadExtensions();
    EXPECT_EQ(CFileParams::FormatFromExtension("x.zzz"), 4);
    CFileExtDlg dialog;
    // The choice is written to the settings at once. There is no OK step here, and the lookup
    // follows it straight away.
    dialog.ChooseOther(FormatLists::IndexOf(dialog.OtherFormats(), 19));
    EXPECT_EQ(GetProfileString(kSection, "DefOpen"), "JedFil");
    EXPECT_EQ(CFileParams::FormatFromExtension("x.zzz"), 19);
    EXPECT_EQ(CFileParams::FormatFromExtension("noextension"), 19);
    dialog.ChooseNewFiles(FormatLists::IndexOf(dialog.NewFileFormats(), 7));
    EXPECT_EQ(GetProfileString(kSection, "NewFiles"), "MotHex");
    ReloadSettings();
    CFileExtDlg again;
    EXPECT_EQ(again.OtherFormats()[again.GetOtherIndex()], 19);
    EXPECT_EQ(again.NewFileFormats()[again.GetNewFilesIndex()], 7);
    EXPECT_EQ(CFileParams::GetNewFileFormat(), 7);
}

TEST_F(FileExtensionsTest, StoredValuesTheDialogCouldNotHaveWrittenReadAsDefaults) {
    struct Case {
        const char* name;
        RegValue stored;
        int otherFormat;
        int newFileFormat;
    };
    const std::string longKey(250, 'X');
    // A key must exist and also be in the list of its own dialog. "ByExtn" and "AsmHex" are real
    // keys but not offered for other extensions, and format 5 is accepted for "DefOpen" but not
    // for "NewFiles". Keys match in any case, so "holt" gives 5. The older numeric "Default" is
    // held to the same list: 6 is taken, 2 is not.
    const Case cases[] = {
        {"DefOpen", RegValue::String("Nonsense"), 4, 4},
        {"DefOpen", RegValue::String("ByExtn"), 4, 4},
        {"DefOpen", RegValue::String("AsmHex"), 4, 4},
        {"DefOpen", RegValue::Dword(19), 4, 4},
        {"DefOpen", RegValue::String("Binary" + longKey), 4, 4},
        {"DefOpen", RegValue::String("holt"), 5, 4},
        {"NewFiles", RegValue::String("Holt"), 4, 4},
        {"NewFiles", RegValue::String("AutoSl"), 4, 4},
        {"NewFiles", RegValue::Dword(7), 4, 4},
        {"NewFiles", RegValue::String("XSVFFl"), 4, 26},
        // What a hand-made setting may hold from before the choice was stored by its key.
        {"Default", RegValue::Dword(6), 6, 4},
        {"Default", RegValue::Dword(2), 4, 4},
        {"Default", RegValue::Dword(0xFFFFFFFF), 4, 4},
    };
    for (const Case& c : cases) {
        // Each row stores one value on cleared settings and checks both formats, so it also shows
        // that neither setting influences the other.
        ResetSettings();
        Store(c.name, c.stored);
        EXPECT_EQ(CFileParams::FormatFromExtension("x.zzz"), c.otherFormat) << c.name;
        EXPECT_EQ(CFileParams::GetNewFileFormat(), c.newFileFormat) << c.name;
    }
    // An extension too long to be read is a free place.
    ResetSettings();
    // Neither an overlong text nor a number counts as an extension, so no rows appear. The new
    // extension then goes to place 1, over the value that could not be read.
    Store("IntHex1", RegValue::String("." + longKey));
    Store("IntHex2", RegValue::Dword(5));
    EXPECT_TRUE(CFileExtDlg().Rows().empty());
    EXPECT_TRUE(Add("hx", 6));
    EXPECT_EQ(CFileParams::GetUserExtension(6, 1), ".HX");
}

} // namespace
