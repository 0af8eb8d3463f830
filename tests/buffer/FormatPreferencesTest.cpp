// The per-format preferences of the Intel hex and Motorola hex readers and writers, and the
// background colour of each format's object windows: kept across a restart, values that the
// dialogs could not have written read as defaults.

#include "buffer/ColourRef.h"
#include "buffer/FFPropSheet.h"
#include "buffer/FileColoursDlg.h"
#include "buffer/FileParams.h"
#include "platform/Profile.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class FormatPreferencesTest : public ::testing::Test {
protected:
    // Clears the stored settings before the test body runs, so a value that one test stored cannot
    // change the defaults another one expects.
    void SetUp() override { ResetSettings(); }
    // Writes straight into the settings store, past the property sheet and CFileParams. That is
    // how a test can plant a value of the wrong type or out of range.
    static void Store(const char* subkey, const char* name, RegValue value) {
        Settings().Set(std::string(kProgramKey) + "\\File Formats\\" + subkey, name,
                       std::move(value));
    }
    CRecordingUi m_ui;
};

// The arguments stand in the same order as the braces that fill a HexFormatOptions, so options set
// as {1, 0, 1, 32} are checked with 1, 0, 1, 32.
void ExpectOptions(const HexFormatOptions& o, int checksum, int lowerCase, int zeroLength,
                   int bytes) {
    EXPECT_EQ(o.checksumErrorsOk, checksum);
    EXPECT_EQ(o.lowerCaseOk, lowerCase);
    EXPECT_EQ(o.zeroLengthEof, zeroLength);
    EXPECT_EQ(o.bytesPerRecord, bytes);
}

TEST_F(FormatPreferencesTest, FirstStartThenEveryValueKeptAcrossARestart) {
    CFFPropSheet sheet;
    for (int page : {CFFPropSheet::PAGE_INTEL_HEX, CFFPropSheet::PAGE_MOT_HEX})
        ExpectOptions(sheet.Options(page), 0, 1, 0, 16);
    // All four Intel values differ from the defaults 0, 1, 0, 16, so a field that Save or the
    // loading left out would show. The Motorola zero-length value stays at 0 because its key does
    // not store one.
    sheet.Options(CFFPropSheet::PAGE_INTEL_HEX) = {1, 0, 1, 32};
    sheet.Options(CFFPropSheet::PAGE_MOT_HEX) = {1, 0, 0, 128};
    sheet.Save();
    // The reload stands between the saving sheet and the reading one, so the values checked below
    // must have come back from the store.
    ReloadSettings();
    CFFPropSheet again;
    ExpectOptions(again.Options(CFFPropSheet::PAGE_INTEL_HEX), 1, 0, 1, 32);
    ExpectOptions(again.Options(CFFPropSheet::PAGE_MOT_HEX), 1, 0, 0, 128);
    // The readers and writers read the same values.
    ExpectOptions(CFileParams::GetIntelHexOptions(), 1, 0, 1, 32);
    EXPECT_EQ(CFileParams::GetMotHexOptions().bytesPerRecord, 128);
    CRegistryKey mot;
    ASSERT_EQ(mot.Open("File Formats", "Mot Hex"), 0);
    uint32_t unused = 0;
    EXPECT_NE(mot.GetDword("ZLRecEof", unused), 0) << "the Motorola key has no such value";
}

TEST_F(FormatPreferencesTest, StoredValuesOutOfRangeOrOfTheWrongTypeReadAsDefaults) {
    struct Case {
        const char* subkey;
        const char* name;
        RegValue stored;
    };
    // 0 and 129 lie just outside the range 1 to 128. The text "32" and the binary 32 hold a usable
    // number in the wrong type. CsErrOk stored as 2 must read as 0, which shows that a flag is not
    // simply taken as non-zero.
    const Case cases[] = {
        {"Intel Hex", "BytPerRec", RegValue::Dword(0)},
        {"Intel Hex", "BytPerRec", RegValue::Dword(129)},
        {"Intel Hex", "BytPerRec", RegValue::Dword(0xFFFFFFFF)},
        {"Intel Hex", "BytPerRec", RegValue::String("32")},
        {"Intel Hex", "LowCasOk", RegValue::Dword(5)},
        {"Intel Hex", "CsErrOk", RegValue::Dword(2)},
        {"Intel Hex", "ZLRecEof", RegValue::String("1")},
        {"Mot Hex", "BytPerRec", RegValue::Binary({32})},
        {"Mot Hex", "CsErrOk", RegValue::Dword(0xFFFFFFFF)},
        {"Mot Hex", "LowCasOk", RegValue::String(std::string(250, '0'))},
    };
    for (const Case& c : cases) {
        // Without a reset in each round, the bad value of the round before would still be stored
        // and could hide what this one does.
        ResetSettings();
        Store(c.subkey, c.name, c.stored);
        CFFPropSheet sheet;
        for (int page : {CFFPropSheet::PAGE_INTEL_HEX, CFFPropSheet::PAGE_MOT_HEX})
            ExpectOptions(sheet.Options(page), 0, 1, 0, 16);
    }
}

TEST_F(FormatPreferencesTest, RestoreDefaultsThenCancelLeavesTheSettingsAlone) {
    CFileParams::SetIntelHexOptions({1, 0, 1, 64});
    CFFPropSheet sheet;
    // Changes only the copy the sheet holds. As Save is not called, the 64 bytes stored above must
    // survive.
    sheet.RestoreDefaults(CFFPropSheet::PAGE_INTEL_HEX);
    ExpectOptions(sheet.Options(CFFPropSheet::PAGE_INTEL_HEX), 0, 1, 0, 16);
    // Cancel: nothing is saved.
    ReloadSettings();
    ExpectOptions(CFileParams::GetIntelHexOptions(), 1, 0, 1, 64);
}

TEST_F(FormatPreferencesTest, BytesPerRecordMustLieFrom1To128) {
    CFFPropSheet sheet;
    std::string text;
    // With false the option goes into the text; with true, as below, the text is checked and goes
    // into the option.
    sheet.ExchangeBytesPerRecord(CFFPropSheet::PAGE_MOT_HEX, false, text);
    EXPECT_EQ(text, "16");
    for (const char* bad : {"0", "129", "", "x", "-1"}) {
        text = bad;
        // Emptied in each round, so the size check proves one box for this text and not a total.
        m_ui.boxes.clear();
        EXPECT_FALSE(sheet.ExchangeBytesPerRecord(CFFPropSheet::PAGE_MOT_HEX, true, text)) << bad;
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, "Please enter an integer between 1 and 128.");
    }
    text = "128";
    EXPECT_TRUE(sheet.ExchangeBytesPerRecord(CFFPropSheet::PAGE_MOT_HEX, true, text));
    // The accepted 128 reaches the Motorola page alone; the Intel page keeps its own 16.
    EXPECT_EQ(sheet.Options(CFFPropSheet::PAGE_MOT_HEX).bytesPerRecord, 128);
    EXPECT_EQ(sheet.Options(CFFPropSheet::PAGE_INTEL_HEX).bytesPerRecord, 16);
}

// ---- Colours -----------------------------------------------------------------------------------

TEST_F(FormatPreferencesTest, AColourIsStoredAtOnceRepaintsAndIsKeptAcrossARestart) {
    int repaints = 0;
    CFileColoursDlg dialog([&] { ++repaints; });
    EXPECT_EQ(dialog.Formats().size(), 19u);
    EXPECT_EQ(dialog.GetSelection(), 0);
    EXPECT_EQ(dialog.RowName(0), "Binary");
    EXPECT_EQ(dialog.GetCurrentColour(), 0xFFFFFFu);
    // Select takes a row of the list, while GetFormatBkColour takes a format code: Intel hex is
    // row 2 here and code 6 below.
    dialog.Select(2);
    EXPECT_EQ(dialog.RowName(2), "Intel Hexadecimal");
    // Red sits in the lowest byte of the colour number, and the number is stored as six
    // hexadecimal digits. Red 0xFF gives 0x0000FF and the text "0000FF"; further down, 0x12, 0x34,
    // 0x56 give 0x563412.
    dialog.StoreColour(ColourRef(0xFF, 0, 0));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(GetProfileString("Colours", "IntHex"), "0000FF");
    ReloadSettings();
    EXPECT_EQ(CFileParams::GetFormatBkColour(6), 0x0000FFu);
    EXPECT_EQ(ColourRed(CFileParams::GetFormatBkColour(6)), 0xFF);
    EXPECT_EQ(ColourBlue(CFileParams::GetFormatBkColour(6)), 0);
    CFileColoursDlg again;
    again.Select(2);
    EXPECT_EQ(again.GetCurrentColour(), 0x0000FFu);
    EXPECT_EQ(again.RowColour(0), 0xFFFFFFu);

    // The POF variants are painted with the POF colour.
    again.Select(16);
    again.StoreColour(ColourRef(0x12, 0x34, 0x56));
    EXPECT_EQ(GetProfileString("Colours", "POFFil"), "563412");
    for (int code : {20, 21, 22})
        EXPECT_EQ(CFileParams::GetFormatBkColour(code), 0x563412u) << code;
}

TEST_F(FormatPreferencesTest, ColoursThatDoNotReadAreWhite) {
    // The leading space matters, since a number parser that skips blanks would accept that text.
    // The Dword holds a valid colour but in the wrong type, and 250 digits are far more than the
    // six a colour has.
    const RegValue stored[] = {RegValue::String(""), RegValue::String("ZZZZZZ"),
                               RegValue::String(" 0000FF"), RegValue::Dword(0xFF),
                               RegValue::String(std::string(250, 'A'))};
    for (const RegValue& value : stored) {
        ResetSettings();
        Settings().Set(std::string(kProgramKey) + "\\Colours", "TekHex", value);
        EXPECT_EQ(CFileParams::GetFormatBkColour(17), 0xFFFFFFu) << value.text;
    }
}

} // namespace
