/*
 * Checks the lookups that turn a format code into its key, name, extension, dialog filter and
 * colour and back, together with the fixed lists the dialogs build on the same table. Most of them
 * are static and read the profile settings at each call, so a test stores a value and calls again
 * to see it followed. The fixture notes each value written through its helpers and deletes it
 * afterwards, since the settings are shared by all tests. The file slots are the exception: they
 * are state of a CFileParams object, so those tests make their own and need no fixture.
 */
#include "buffer/FileParams.h"

#include "buffer/FormatLists.h"
#include "buffer/ObjFile.h"
#include "platform/Profile.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Profile values set by a test are removed again, so cases never see each other's.
class FileParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& [section, name] : m_set)
            Settings().Delete(std::string(kProgramKey) + "\\" + section, name);
        // A test's document source may refer to its local variables. Left installed, it would be
        // called after they are gone.
        CFileParams::SetActiveDocumentSource(nullptr);
    }
    // Writes the value and notes it for TearDown. A value written any other way has to be deleted
    // by the test itself.
    void SetString(const char* section, const std::string& name, const std::string& value) {
        WriteProfileString(section, name.c_str(), value);
        m_set.emplace_back(section, name);
    }
    void SetInt(const char* section, const std::string& name, int value) {
        WriteProfileInt(section, name.c_str(), value);
        m_set.emplace_back(section, name);
    }
    std::vector<std::pair<std::string, std::string>> m_set;
};

TEST_F(FileParamsTest, TableRowsKeysAndCodes) {
    // The count covers the 19 object formats only. The table has two more rows, "ByExtn" and
    // "AutoSl", at the end, so a loop up to the count leaves them out and the loop below goes to
    // 21.
    EXPECT_EQ(CFileParams::GetFormatCount(), 19);
    const std::pair<int, const char*> rows[] = {
        {4, "Binary"},  {5, "Holt"},    {6, "IntHex"},  {7, "MotHex"},  {8, "MitHex"},
        {9, "AsmHex"},  {10, "CSrc"},   {11, "FreeHx"}, {12, "FreeDc"}, {13, "IntA80"},
        {14, "IntA86"}, {15, "Int286"}, {16, "TexTag"}, {17, "TekHex"}, {18, "ETekHx"},
        {19, "JedFil"}, {20, "POFFil"}, {23, "JamFil"}, {26, "XSVFFl"}, {2, "ByExtn"},
        {1, "AutoSl"},
    };
    for (int row = 0; row < 21; ++row) {
        EXPECT_EQ(CFileParams::GetFormatAt(row), rows[row].first);
        EXPECT_STREQ(CFileParams::GetKeyAt(row), rows[row].second);
        EXPECT_STREQ(CFileParams::GetFormatKey(rows[row].first), rows[row].second);
        EXPECT_EQ(CFileParams::FormatFromKey(rows[row].second), rows[row].first);
    }
    // Row 21 is one past the end and gives a null pointer, as do codes without a key. Callers must
    // check before using the text.
    EXPECT_EQ(CFileParams::GetKeyAt(21), nullptr);
    EXPECT_EQ(CFileParams::GetFormatKey(21), nullptr);
    EXPECT_EQ(CFileParams::GetFormatKey(24), nullptr);
    EXPECT_EQ(CFileParams::FormatFromKey("inthex"), 6);
    // The whole key has to match. "IntHex1" names an extension setting, not a format, and gives 0,
    // the answer for no format.
    EXPECT_EQ(CFileParams::FormatFromKey("IntHex1"), 0);
    EXPECT_EQ(CFileParams::FormatFromKey(nullptr), 0);
}

TEST_F(FileParamsTest, TheDialogsListsAreTheTableLessWhatEachCannotTake) {
    const auto object = FormatLists::ObjectFormats();
    ASSERT_EQ(static_cast<int>(object.size()), CFileParams::GetFormatCount());
    for (int row = 0; row < CFileParams::GetFormatCount(); ++row)
        EXPECT_EQ(object[row], CFileParams::GetFormatAt(row)) << row;
    // Builds the expected list from the table without the given codes. The order is kept, so the
    // comparisons below check order as well as content.
    auto without = [&](std::vector<int> left) {
        std::vector<int> codes;
        for (int code : object)
            if (std::find(left.begin(), left.end(), code) == left.end())
                codes.push_back(code);
        return codes;
    };
    auto list = [](std::span<const int> codes) {
        return std::vector<int>(codes.begin(), codes.end());
    };
    std::vector<int> defaults = {2};
    for (int code : object)
        defaults.push_back(code);
    EXPECT_EQ(list(FormatLists::DefaultFormats()), defaults);
    EXPECT_EQ(list(FormatLists::SaveFormats()), without({5}));
    EXPECT_EQ(list(FormatLists::OtherExtensionFormats()), without({9, 10, 23}));
    EXPECT_EQ(list(FormatLists::NewFileFormats()), without({5, 9, 10, 23}));
    // For a code that is not in the list, ItemOf gives the first position, fit for selecting an
    // item, while IndexOf gives -1. Only IndexOf can tell a missing code from the first one.
    EXPECT_EQ(FormatLists::ItemOf(FormatLists::SaveFormats(), 5), 0);
    EXPECT_EQ(FormatLists::IndexOf(FormatLists::SaveFormats(), 5), -1);
    // A position past the end gives the code of the first item.
    EXPECT_EQ(FormatLists::CodeAt(FormatLists::SaveFormats(), 99), 4);
    EXPECT_EQ(FormatLists::Name(26), "XSVF");
}

TEST_F(FileParamsTest, NamesOfFormatsAndSettings) {
    // Having a name is not the same as having a key: 21 and 22 are named here but have no key of
    // their own. Code 25 has no name, although the extension lookup returns it for .svf.
    const std::pair<int, const char*> formats[] = {
        {1, "Autoselect"},
        {2, "By Extension"},
        {4, "Binary"},
        {5, "Holtek OTP"},
        {6, "Intel Hexadecimal"},
        {10, "C Source (data)"},
        {19, "Jedec"},
        {21, "Altera .POF (7)"},
        {22, "Altera .POF (17)"},
        {23, "Jam/STAPL"},
        {26, "XSVF"},
        {3, "Unknown Format - error!"},
        {24, "Unknown Format - error!"},
        {25, "Unknown Format - error!"},
    };
    for (auto [code, name] : formats)
        EXPECT_EQ(LoadString(CFileParams::GetFormatNameId(code)), name) << code;
    const std::pair<int, const char*> selects[] = {
        {0, "All Bytes (normal)"},
        {1, "All Bytes (reversed)"},
        {2, "Odd Bytes"},
        {3, "Even bytes"},
        {4, "Unknown Byte Selection - Error!"},
    };
    for (auto [v, name] : selects)
        EXPECT_EQ(LoadString(CFileParams::GetByteSelectNameId(v)), name);
    EXPECT_EQ(LoadString(CFileParams::GetPolarityNameId(1)), "Inverted");
    EXPECT_EQ(LoadString(CFileParams::GetPolarityNameId(-1)), "Unknown Polarity Option - ERROR!");
    EXPECT_EQ(LoadString(CFileParams::GetDataWidthNameId(1)), "Word (16 bits)");
    EXPECT_EQ(LoadString(CFileParams::GetDataWidthNameId(2)), "Unknown width option - ERROR!");
}

TEST_F(FileParamsTest, FormatFromExtensionUserListsFirstThenBuiltInThenDefault) {
    struct Case {
        const char* path;
        int format;
    };
    // Extensions match in any case. A dot in a folder name does not count, with either kind of
    // slash, so "dir.d/noext" has no extension and gets the default 4.
    const Case builtIn[] = {
        {"a.bin", 4},  {"a.OTP", 5},       {"dir/a.hex", 6}, {"a.S", 7},
        {"a.280", 8},  {"a.asm", 9},       {"a.c", 10},      {"a.ffh", 11},
        {"a.ffd", 12}, {"a.i80", 13},      {"a.i86", 14},    {"a.286", 15},
        {"a.tag", 16}, {"a.tek", 17},      {"a.eth", 18},    {"a.jed", 19},
        {"a.pof", 20}, {"a.jam", 23},      {"a.xvf", 26},    {"a.svf", 25},
        {"noext", 4},  {"dir.d/noext", 4}, {"a.zzz", 4},     {"C:\\dir.x\\file", 4},
    };
    for (const Case& c : builtIn)
        EXPECT_EQ(CFileParams::FormatFromExtension(c.path), c.format) << c.path;

    // This takes .hex away from format 6, whose built-in extension it is, because the user's lists
    // come first.
    SetString("File Extensions", "Binary1", ".HEX");
    // Two formats claim .mot. The search goes through the table row by row, so format 6 at place 2
    // wins over format 7 at place 9. The order in which the values were stored does not matter.
    SetString("File Extensions", "MotHex9", ".mot");
    SetString("File Extensions", "IntHex2", ".mot"); // an earlier row wins
    SetInt("File Extensions", "Default", 6);
    EXPECT_EQ(CFileParams::FormatFromExtension("x.hex"), 4);
    EXPECT_EQ(CFileParams::FormatFromExtension("x.MOT"), 6);
    EXPECT_EQ(CFileParams::FormatFromExtension("x"), 6);
    EXPECT_EQ(CFileParams::FormatFromExtension("x.q"), 6);
}

TEST_F(FileParamsTest, DefaultExtensionsAndFilters) {
    struct Case {
        int code;
        const char* extension;
        const char* filter;
    };
    // Codes without an extension of their own, such as 24 and 99, still return true and give
    // ".duh", so the result does not show whether a code is known.
    const Case builtIn[] = {
        {4, ".bin", "*.bin"},  {20, ".pof", "*.pof"}, {21, ".pof", "*.pof"}, {22, ".pof", "*.pof"},
        {25, ".svf", "*.svf"}, {26, ".xvf", "*.xvf"}, {24, ".duh", "*.duh"}, {99, ".duh", "*.duh"},
    };
    std::string text;
    for (const Case& c : builtIn) {
        EXPECT_TRUE(CFileParams::GetDefaultExtension(c.code, text));
        EXPECT_EQ(text, c.extension) << c.code;
        EXPECT_TRUE(CFileParams::BuildFilter(c.code, text));
        EXPECT_EQ(text, c.filter) << c.code;
    }
    // Places 1 and 3 are used and 2 is empty. The filter steps over the gap and joins the patterns
    // with semicolons; the default extension is the first one found.
    SetString("File Extensions", "IntHex1", ".hex");
    SetString("File Extensions", "IntHex3", ".ihx");
    // Stored for "POFFil" alone, yet it serves 21 and 22 too. Being at place 2, it also shows that
    // the default need not stand at place 1.
    SetString("File Extensions", "POFFil2", ".apf");
    CFileParams::BuildFilter(6, text);
    EXPECT_EQ(text, "*.hex;*.ihx");
    CFileParams::GetDefaultExtension(6, text);
    EXPECT_EQ(text, ".hex");
    CFileParams::GetDefaultExtension(22, text);
    EXPECT_EQ(text, ".apf");
    CFileParams::BuildFilter(21, text);
    EXPECT_EQ(text, "*.apf");
}

TEST_F(FileParamsTest, ColoursNewFileFormatAndHexOptions) {
    EXPECT_EQ(CFileParams::GetFormatBkColour(6), 0xFFFFFFu);
    // Colours are hexadecimal text. A short one such as "80" is read as it stands, and of
    // "1234567" the first six digits count, giving 0x123456. Codes 20 and 21 share the "POFFil"
    // colour.
    SetString("Colours", "POFFil", "C0FFEE");
    SetString("Colours", "IntHex", "80");
    SetString("Colours", "Binary", "1234567");
    EXPECT_EQ(CFileParams::GetFormatBkColour(21), 0xC0FFEEu);
    EXPECT_EQ(CFileParams::GetFormatBkColour(20), 0xC0FFEEu);
    EXPECT_EQ(CFileParams::GetFormatBkColour(6), 0x80u);
    EXPECT_EQ(CFileParams::GetFormatBkColour(4), 0x123456u);

    EXPECT_EQ(CFileParams::GetNewFileFormat(), 4);
    SetString("File Extensions", "NewFiles", "MotHex");
    EXPECT_EQ(CFileParams::GetNewFileFormat(), 7);
    SetString("File Extensions", "NewFiles", "Nonsense");
    EXPECT_EQ(CFileParams::GetNewFileFormat(), 4);

    HexFormatOptions intel = CFileParams::GetIntelHexOptions();
    EXPECT_EQ(intel.checksumErrorsOk, 0);
    EXPECT_EQ(intel.lowerCaseOk, 1);
    EXPECT_EQ(intel.zeroLengthEof, 0);
    EXPECT_EQ(intel.bytesPerRecord, 16);
    {
        // The block ends the life of both key objects before the options are read again.
        CRegistryKey key;
        ASSERT_EQ(key.Open("File Formats", "Intel Hex"), 0);
        key.SetDword("CsErrOk", 1);
        // Any value other than 0 counts as on, so 7 reads back as 1.
        key.SetDword("LowCasOk", 7);
        key.SetDword("ZLRecEof", 1);
        // A record length of 200 is not accepted. It gives the default 16 rather than the nearest
        // allowed length, while 32 is taken for the other format below.
        key.SetDword("BytPerRec", 200);
        CRegistryKey mot;
        ASSERT_EQ(mot.Open("File Formats", "Mot Hex"), 0);
        mot.SetDword("BytPerRec", 32);
    }
    intel = CFileParams::GetIntelHexOptions();
    EXPECT_EQ(intel.checksumErrorsOk, 1);
    EXPECT_EQ(intel.lowerCaseOk, 1);
    EXPECT_EQ(intel.zeroLengthEof, 1);
    EXPECT_EQ(intel.bytesPerRecord, 16);
    EXPECT_EQ(CFileParams::GetMotHexOptions().bytesPerRecord, 32);
    // These values were written through registry keys and not through the fixture's helpers, so
    // TearDown does not know them and they are deleted here.
    const std::string section = std::string(kProgramKey) + "\\File Formats\\";
    for (const char* name : {"CsErrOk", "LowCasOk", "ZLRecEof", "BytPerRec"})
        Settings().Delete(section + "Intel Hex", name);
    Settings().Delete(section + "Mot Hex", "BytPerRec");
}

TEST_F(FileParamsTest, ActiveDocumentFormat) {
    EXPECT_EQ(CFileParams::GetActiveDocFormat(), 0);
    EXPECT_EQ(CFileParams::GetActiveDocument(), nullptr);
    CObjFile buffer;
    buffer.SetFormat(22);
    int document = 0;
    ActiveDocumentInfo info;
    // The source captures info by reference, so each assignment below changes what the next call
    // reports. While info is still empty the format is 0.
    CFileParams::SetActiveDocumentSource([&] { return info; });
    EXPECT_EQ(CFileParams::GetActiveDocFormat(), 0);
    info = {&document, false, &buffer};
    EXPECT_EQ(CFileParams::GetActiveDocument(), &document);
    // The buffer has format 22, but the active document's format is reported as 20, the code that
    // stands for all three.
    EXPECT_EQ(CFileParams::GetActiveDocFormat(), 20);
    info = {&document, true, nullptr};
    // With the flag set the answer is 24, and no buffer is needed for it.
    EXPECT_EQ(CFileParams::GetActiveDocFormat(), 24);
}

TEST(FileSlots, AllSlotsTakenThenAFreedOneIsFoundWhenTheSearchWraps) {
    CFileParams params;
    int slot = -1;
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(params.AllocFileSlot(slot));
        EXPECT_EQ(slot, i);
    }
    // Set to a value that is no slot, to show that a failed call leaves the variable as it was.
    slot = -1;
    EXPECT_FALSE(params.AllocFileSlot(slot));
    EXPECT_EQ(slot, -1);
    // Freed in the order 7, 3 but handed out as 3, 7: the search wraps to the start and goes up by
    // number, whatever was freed first.
    params.FreeFileSlot(7);
    params.FreeFileSlot(3);
    EXPECT_TRUE(params.AllocFileSlot(slot));
    EXPECT_EQ(slot, 3);
    EXPECT_TRUE(params.AllocFileSlot(slot));
    EXPECT_EQ(slot, 7);
    EXPECT_FALSE(params.AllocFileSlot(slot));
}

TEST(FileSlots, AFreedSlotIsReusedOnlyAfterTheSearchPassesIt) {
    CFileParams params;
    int a = 0;
    int b = 0;
    int c = 0;
    params.AllocFileSlot(a);
    params.AllocFileSlot(b);
    // Slots 0 and 1 were given out and 0 is free again, but the search goes on from the last slot
    // given, so the next one is 2. A slot just freed is therefore not handed out again at once.
    params.FreeFileSlot(a);
    params.AllocFileSlot(c);
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(params.IsSlotTaken(b));
    EXPECT_FALSE(params.IsSlotTaken(a));
    // Overflow numbers start at 256, right after the last ordinary slot, 255, so the two kinds
    // cannot be confused.
    int overflow = params.AllocOverflowSlot();
    EXPECT_EQ(overflow, 256);
    EXPECT_EQ(params.AllocOverflowSlot(), 257);
    // FreeFileSlot takes overflow numbers too. Unlike the ordinary slots, the lowest free one is
    // reused straight away: 256 comes back, not 258.
    params.FreeFileSlot(overflow);
    EXPECT_EQ(params.AllocOverflowSlot(), 256);
}

} // namespace
