// The field exchanges every dialog shares: hexadecimal addresses of 1 to 8 digits, short hex
// fields checked as they are typed, and whole numbers within a range.

#include "platform/DataExchange.h"
#include "platform/Profile.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kBadAddress = "Hexadecimal Address is not valid\nPlease re-enter";

// The limit counts digits, so "10000" is refused for four. Signs, blanks and a 0x prefix are
// refused too, although strtoul would accept them, and a single bad character rejects the whole
// text.
TEST(ParseHexDigits, OneToMaxDigitsOfEitherCaseAndNothingElse) {
    struct Case {
        const char* text;
        int maxDigits;
        bool taken;
        uint32_t value;
    };
    const Case cases[] = {
        {"0", 8, true, 0},
        {"ffffffff", 8, true, 0xFFFFFFFF},
        {"1234abCD", 8, true, 0x1234ABCD},
        {"123456789", 8, false, 0},
        {"", 8, false, 0},
        {"12G", 8, false, 0},
        {" 12", 8, false, 0},
        {"12 ", 8, false, 0},
        {"-1", 8, false, 0},
        {"0x10", 8, false, 0},
        {"FFFF", 4, true, 0xFFFF},
        {"10000", 4, false, 0},
        {"A5", 2, true, 0xA5},
        {"1A5", 2, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(ParseHexDigits(c.text, c.maxDigits, value), c.taken) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// With false the value is written to the text, padded to eight digits; with true the text is read
// into the value. A refusal shows one box and leaves the value as it was.
TEST(DDX_HexAddress, ShowsEightDigitsTakesOneToEightAndRefusesTheRestWithItsMessage) {
    CRecordingUi ui;
    std::string text;
    uint32_t address = 0xABC;
    EXPECT_TRUE(DDX_HexAddress(false, text, address));
    EXPECT_EQ(text, "00000ABC");

    struct Case {
        const char* text;
        bool taken;
        uint32_t address;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"1f", true, 0x1F},
        {"FFFFFFFF", true, 0xFFFFFFFF},
        {"00000100", true, 0x100},
        // Nine digits would overflow; an empty text has nothing to read.
        {"123456789", false, 0x5555},
        {"", false, 0x5555},
        {"12 34", false, 0x5555},
        {"1H", false, 0x5555},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        text = c.text;
        // A marker that no case yields. It shows that a refused text such as "12 34" does not
        // leave its first digits in the variable.
        address = 0x5555;
        EXPECT_EQ(DDX_HexAddress(true, text, address), c.taken) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
        if (c.taken) {
            EXPECT_TRUE(ui.boxes.empty()) << c.text;
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u) << c.text;
            EXPECT_EQ(ui.boxes[0].text, kBadAddress);
            EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
        }
    }
}

// The flag allows up to four digits when true and two when false. A refused text is replaced by
// the old value at full width, so 0xA5 comes back as "00A5" or "A5"; an accepted text stays as
// typed, without padding or a change of case.
TEST(ParseHexEdit, TakesShortFieldsElseBeepsAndPutsTheOldValueBack) {
    CRecordingUi ui;
    struct Case {
        const char* text;
        bool word;
        bool taken;
        const char* textAfter;
        uint32_t value;
    };
    const Case cases[] = {
        {"1", true, true, "1", 0x1},          {"abcd", true, true, "abcd", 0xABCD},
        {"12345", true, false, "00A5", 0xA5}, {"", true, false, "00A5", 0xA5},
        {"7f", false, true, "7f", 0x7F},      {"123", false, false, "A5", 0xA5},
        {"G", false, false, "A5", 0xA5},
    };
    for (const Case& c : cases) {
        ui.beeps.clear();
        std::string text = c.text;
        uint32_t value = 0xA5;
        EXPECT_EQ(ParseHexEdit(text, value, c.word), c.taken) << c.text;
        EXPECT_EQ(text, c.textAfter) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // These fields are checked during typing, so a refusal gives a single beep and no message
        // box.
        EXPECT_EQ(ui.beeps,
                  c.taken ? std::vector<BeepKind>{} : std::vector<BeepKind>{BeepKind::Asterisk})
            << c.text;
    }
}

// Both limits belong to the range. One leading plus sign is accepted, but blanks and trailing
// characters are not. 99999999999 does not fit a 32-bit int and must be refused, not wrapped into
// some other number.
TEST(DDX_IntRange, TakesWholeNumbersInTheRangeOnly) {
    CRecordingUi ui;
    std::string text;
    int value = 16;
    EXPECT_TRUE(DDX_IntRange(false, text, value, 1, 128));
    EXPECT_EQ(text, "16");
    struct Case {
        const char* text;
        bool taken;
        int value;
    };
    const Case cases[] = {
        {"1", true, 1},    {"128", true, 128},         {"+64", true, 64},
        {"0", false, 16},  {"129", false, 16},         {"-5", false, 16},
        {"", false, 16},   {"12x", false, 16},         {"+-3", false, 16},
        {" 7", false, 16}, {"99999999999", false, 16},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        text = c.text;
        // Set again for each case, since an accepted number would otherwise remain and hide
        // whether a refusal kept the old value.
        value = 16;
        EXPECT_EQ(DDX_IntRange(true, text, value, 1, 128), c.taken) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (!c.taken) {
            ASSERT_EQ(ui.boxes.size(), 1u) << c.text;
            // The message is built from the limits passed in the call, here 1 and 128.
            EXPECT_EQ(ui.boxes[0].text, "Please enter an integer between 1 and 128.");
        }
    }
}

// The short reader takes texts of up to 199 characters. At 200 it returns the default, not a
// shortened text, while GetProfileString still returns the stored value in full.
TEST(ProfileText, OverLongTextsReadAsTheDefaultAndValuesCanBeRemoved) {
    ResetSettings();
    WriteProfileString("Colours", "IntHex", std::string(199, 'A'));
    EXPECT_EQ(GetProfileShortString("Colours", "IntHex", "FFFFFF"), std::string(199, 'A'));
    WriteProfileString("Colours", "IntHex", std::string(200, 'A'));
    EXPECT_EQ(GetProfileShortString("Colours", "IntHex", "FFFFFF"), "FFFFFF");
    EXPECT_EQ(GetProfileString("Colours", "IntHex", "FFFFFF"), std::string(200, 'A'));
    EXPECT_TRUE(DeleteProfileValue("Colours", "IntHex"));
    EXPECT_EQ(GetProfileString("Colours", "IntHex", "gone"), "gone");
    // Removing a value that is already gone counts as success, so callers need not check whether
    // it exists.
    EXPECT_TRUE(DeleteProfileValue("Colours", "IntHex"));
}

} // namespace
