// The open and save dialogs: the types offered by the document's format, the extension the
// proposed name takes, and the save format the chosen type sets.

#include "buffer/FileDialogs.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "tests/formats/FormatTestSupport.h"

namespace {

// Builds one entry of a dialog filter, for example "Binary (*.bin)|*.bin|". The patterns come from
// BuildFilter, so the expected text follows any extensions stored in the settings. A complete
// filter has one more bar after its last entry.
std::string FilterOf(const char* name, int format) {
    std::string patterns;
    CFileParams::BuildFilter(format, patterns);
    return std::string(name) + " (" + patterns + ")|" + patterns + "|";
}

// Takes the expected extension from the same lookup the dialogs should agree with, so these tests
// do not fix its spelling.
std::string ExtensionOf(int format) {
    std::string extension;
    CFileParams::GetDefaultExtension(format, extension);
    return extension;
}

TEST(FileDialogs, DataFormatsOfferTheFourteenTypesWithTheirOwnSelected) {
    // These tests have no fixture to clear the settings, and a stored user extension would change
    // the patterns.
    ResetSettings();
    const FileDialogs::SaveTypes types = FileDialogs::SaveTypesFor(FORMAT_INTEL_HEX);
    EXPECT_EQ(types.formats, (std::vector<int>{4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    // The selection counts from 1, as 0 means that nothing is selected. Code 6 is the second type,
    // after 4.
    EXPECT_EQ(types.selected, 2);
    EXPECT_EQ(types.extension, ExtensionOf(FORMAT_INTEL_HEX));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // filter begins with these two entries in this order.
    EXPECT_EQ(types.filter.rfind(FilterOf("Binary", 4) + FilterOf("Intel Hexadecimal", 6), 0), 0u);
    // The added bar makes this match only where the entry is followed by the bar that ends the
    // whole filter, so it must be the last one.
    EXPECT_NE(types.filter.find(FilterOf("Extd Tektronix Hex", 18) + "|"), std::string::npos);
    // A data format not among the types: nothing is preselected.
    EXPECT_EQ(FileDialogs::SaveTypesFor(FORMAT_HOLTEK).selected, 0);
}

TEST(FileDialogs, OwnKindFormatsOfferOneTypeAndReportsNone) {
    ResetSettings();
    struct Case {
        int format;
        const char* name;
        int offered;
    };
    // Formats 21 and 22 are offered as type 20, so all three share one entry, one filter and one
    // extension.
    for (const Case& c :
         {Case{19, "Jedec Files", 19}, Case{20, "POF Files", 20}, Case{21, "POF Files", 20},
          Case{22, "POF Files", 20}, Case{23, "Jam/STAPL Files", 23}, Case{25, "SVF Files", 25},
          Case{26, "XSVF Files", 26}}) {
        const FileDialogs::SaveTypes types = FileDialogs::SaveTypesFor(c.format);
        EXPECT_EQ(types.formats, std::vector<int>{c.offered}) << c.format;
        EXPECT_EQ(types.filter, FilterOf(c.name, c.offered) + "|") << c.format;
        EXPECT_EQ(types.extension, ExtensionOf(c.offered)) << c.format;
    }
    // An empty list, filter and extension tell the caller to leave the proposed name and the type
    // alone.
    const FileDialogs::SaveTypes report = FileDialogs::SaveTypesFor(FORMAT_REPORT);
    EXPECT_TRUE(report.formats.empty());
    EXPECT_TRUE(report.filter.empty());
    EXPECT_TRUE(report.extension.empty());
}

TEST(FileDialogs, OnlyTheLastComponentLosesItsExtension) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The extension is sought after the last slash only, so the dot in "v1.2" is not taken for
    // one. An empty name and a path ending in a slash just gain ".hex". The comparison covers the
    // whole extension: ".HEX" counts as equal to ".hex" and is kept as written, while ".HEXA" is
    // replaced.
    for (const Case& c : {Case{"/work/v1.2/image", "/work/v1.2/image.hex"},
                          Case{"/work/v1.2/image.bin", "/work/v1.2/image.hex"},
                          Case{"two.dots.s19", "two.dots.hex"}, Case{"plain", "plain.hex"},
                          Case{"", ".hex"}, Case{"/a.b/c.d/", "/a.b/c.d/.hex"},
                          // The format's own extension in any case stays as it was written.
                          Case{"/work/ROM.HEX", "/work/ROM.HEX"}, Case{"Rom.Hex", "Rom.Hex"},
                          Case{"ROM.HEXA", "ROM.hex"}, Case{"/work.HEX/rom", "/work.HEX/rom.hex"}})
        EXPECT_EQ(FileDialogs::ReplaceExtension(c.name, ".hex"), c.expected) << c.name;
}

// A name of its own for the tests that need the document, the folder and the recording UI of
// FormatTest.
class SaveDialogTest : public FormatTest {};

TEST_F(SaveDialogTest, ProposedNameTakesTheFormatsExtension) {
    MakeBuffer({{0, {1}}}, 0, 0).SetFormat(FORMAT_INTEL_HEX);
    // The answers are queued before the call. The recording UI hands out the next one as the
    // user's choice instead of opening a dialog.
    m_ui.files.push_back(Path("x.hex"));
    // The name has a dot in the folder and one in the file. Only ".second" may be replaced, which
    // leaves "v1.0/first" plus the format's extension.
    std::string name = m_folder + "v1.0/first.second";
    EXPECT_TRUE(FileDialogs::DoPromptFileName(name, IDS_SAVE_AS_TITLE, FORMAT_INTEL_HEX,
                                              &m_doc->GetObjFile()));
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    EXPECT_EQ(m_ui.fileChoices[0].fileName, m_folder + "v1.0/first" + ExtensionOf(6));
    EXPECT_EQ(m_ui.fileChoices[0].filterIndex, 2);
    EXPECT_EQ(m_ui.fileChoices[0].title, Text(IDS_SAVE_AS_TITLE));
    EXPECT_FALSE(m_ui.fileChoices[0].open);
    // The string is both input and output: it goes in as the proposed name and comes back as the
    // chosen path.
    EXPECT_EQ(name, Path("x.hex"));
}

TEST_F(SaveDialogTest, TheTypeLeftSelectedIsTheSaveFormatEvenOnCancel) {
    CObjFile& buffer = MakeBuffer({{0, {1}}}, 0, 0);
    buffer.SetFormat(FORMAT_INTEL_HEX);
    m_ui.files.push_back(""); // cancelled
    // Type 3 is the third entry of the data list, which runs 4, 6, 7.
    m_ui.fileTypes.push_back(3);
    std::string name = "a.hex";
    EXPECT_FALSE(FileDialogs::DoPromptFileName(name, IDS_SAVE_AS_TITLE, FORMAT_INTEL_HEX, &buffer));
    EXPECT_EQ(name, "a.hex");
    // The call returned false and left the name alone, yet the buffer's format has changed. A
    // caller must not take a cancelled dialog to mean an untouched buffer.
    EXPECT_EQ(buffer.GetFormat(), FORMAT_MOTOROLA_HEX);
}

TEST_F(SaveDialogTest, OwnKindAndReportFormatsStayWhateverIsChosen) {
    CObjFile& buffer = MakeBuffer({{0, {1}}}, 0, 0);
    buffer.SetFormat(FORMAT_JEDEC);
    m_ui.files.push_back(Path("f.jed"));
    // Type 1 is the only entry a Jedec buffer is offered. Taken as a position in the data list it
    // would be format 4, so the check below shows that it is not applied that way.
    m_ui.fileTypes.push_back(1);
    std::string name = "fuses";
    EXPECT_TRUE(FileDialogs::DoPromptFileName(name, IDS_SAVE_AS_TITLE, FORMAT_JEDEC, &buffer));
    EXPECT_EQ(buffer.GetFormat(), FORMAT_JEDEC);

    m_ui.files.push_back(Path("r.txt"));
    std::string report = "Report1.log";
    // Reports have no buffer, so the pointer may be null here. The name keeps ".log" because there
    // is no extension to put in its place.
    EXPECT_TRUE(FileDialogs::DoPromptFileName(report, IDS_SAVE_AS_TITLE, FORMAT_REPORT, nullptr));
    ASSERT_EQ(m_ui.fileChoices.size(), 2u);
    EXPECT_EQ(m_ui.fileChoices[1].fileName, "Report1.log");
    EXPECT_TRUE(m_ui.fileChoices[1].filter.empty());
}

TEST_F(SaveDialogTest, OpenOffersObjectReportAndAllFiles) {
    m_ui.files.push_back(Path("in.txt"));
    std::string name;
    EXPECT_TRUE(FileDialogs::PromptOpenFileName(name));
    EXPECT_EQ(name, Path("in.txt"));
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    EXPECT_TRUE(m_ui.fileChoices[0].open);
    // The first entry, the object files, is preselected. It shows "*.*" but its pattern is "*",
    // which also matches names without a dot.
    EXPECT_EQ(m_ui.fileChoices[0].filterIndex, 1);
    EXPECT_EQ(m_ui.fileChoices[0].filter,
              "Object Files (*.*)|*|Report Files (*.txt)|*.txt|All Files (*.*)|*||");
}

} // namespace
