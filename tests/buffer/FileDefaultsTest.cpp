// The default file settings: kept in "File Parameters" across restarts, values that the
// program could not have written read as their defaults, the script setters refuse values
// out of range, and the dialog's model edits a copy that OK hands back whole.

#include "buffer/FileDefaults.h"
#include "buffer/FileDefaultsDlg.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr const char* kSection = "File Parameters";

// Every test starts on empty settings, and m_ui records the boxes and beeps that the code under
// test would show, so a test can count them.
class FileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }

    // Loads what the settings file holds, as the next start would.
    static CFileDefaults Restarted() {
        ReloadSettings();
        CFileDefaults loaded;
        loaded.LoadSettings();
        return loaded;
    }
    // Writes a raw RegValue under the program's key, past the typed profile writers, so that a
    // case can store a value of the wrong type, such as a number where a text is expected.
    static void Store(const char* name, RegValue value) {
        Settings().Set(std::string(kProgramKey) + "\\" + kSection, name, std::move(value));
    }
    CRecordingUi m_ui;
};

TEST_F(FileDefaultsTest, FirstStartAndEveryValueKeptAcrossARestart) {
    // Nothing is stored yet, so the values checked here are the built-in defaults. Format 2 is the
    // one saved under the key "ByExtn".
    CFileDefaults first = Restarted();
    EXPECT_EQ(first.GetFormat(), 2);
    EXPECT_EQ(first.GetByteSelect(), 0);
    EXPECT_EQ(first.GetPolarity(), 0);
    EXPECT_EQ(first.GetFileAddress(), 0u);
    EXPECT_EQ(first.GetFillMode(), 0);
    EXPECT_EQ(first.GetFillValue(), 0x1234);
    EXPECT_EQ(first.GetReadAutoClose(), 0);
    // Saving writes the address as eight hexadecimal digits with leading zeros, and the format as
    // its key rather than its number.
    first.SaveSettings();
    EXPECT_EQ(GetProfileString(kSection, "fileAddr"), "00000000");
    EXPECT_EQ(GetProfileString(kSection, "format"), "ByExtn");

    CFileDefaults changed;
    changed.SetFormat(19);
    EXPECT_EQ(changed.SetByteSelect(3), 1);
    changed.SetPolarity(1);
    changed.SetFileAddress(0xFEDC0100);
    EXPECT_EQ(changed.SetFillMode(1), 1);
    // The setter takes more than 16 bits without refusing and keeps the low word: 0x1A5C3 becomes
    // 0xA5C3, which is also what reaches the settings.
    changed.SetFillValue(0x1A5C3);
    changed.SetReadAutoClose(1);
    changed.SaveSettings();
    EXPECT_EQ(GetProfileString(kSection, "fileAddr"), "FEDC0100");
    EXPECT_EQ(GetProfileString(kSection, "format"), "JedFil");
    EXPECT_EQ(GetProfileInt(kSection, "EmptyValCustom", 0), 0xA5C3);

    // The values are read into a fresh object after a reload, so they can come from nowhere but
    // the stored settings.
    CFileDefaults again = Restarted();
    EXPECT_EQ(again.GetFormat(), 19);
    EXPECT_EQ(again.GetByteSelect(), 3);
    EXPECT_EQ(again.GetPolarity(), 1);
    EXPECT_EQ(again.GetFileAddress(), 0xFEDC0100u);
    EXPECT_EQ(again.GetFillMode(), 1);
    EXPECT_EQ(again.GetFillValue(), 0xA5C3);
    EXPECT_EQ(again.GetReadAutoClose(), 1);
}

TEST_F(FileDefaultsTest, StoredValuesOutOfRangeOfTheWrongTypeOrTooLongReadAsDefaults) {
    // Each row names one stored value and the getter it shows up in. The getters return different
    // types, so the readers below widen them all to uint32_t and one table can hold every setting.
    struct Case {
        const char* name;
        RegValue stored;
        std::function<uint32_t(const CFileDefaults&)> read;
        uint32_t expected;
    };
    auto format = [](const CFileDefaults& d) { return static_cast<uint32_t>(d.GetFormat()); };
    auto byteSelect = [](const CFileDefaults& d) {
        return static_cast<uint32_t>(d.GetByteSelect());
    };
    auto polarity = [](const CFileDefaults& d) { return static_cast<uint32_t>(d.GetPolarity()); };
    auto address = [](const CFileDefaults& d) { return d.GetFileAddress(); };
    auto fillMode = [](const CFileDefaults& d) { return static_cast<uint32_t>(d.GetFillMode()); };
    auto fillValue = [](const CFileDefaults& d) { return uint32_t{d.GetFillValue()}; };
    auto autoClose = [](const CFileDefaults& d) {
        return static_cast<uint32_t>(d.GetReadAutoClose());
    };
    const std::string longKey(250, 'B');
    // Rows that must fall back stand beside rows that must be kept, which marks the limits. A
    // nine-digit address reads as 0 while the eight digits "0001fF00" give 0x1FF00, and "100h" is
    // refused whole instead of being read up to the h. A fill value of 0xFFFF is kept and 0x10000
    // gives 0x1234. Format keys match in any case, so "mothex" is 7, but the number 6 is not taken
    // as a format although 6 is a valid code.
    const Case cases[] = {
        {"format", RegValue::String("Nonsense"), format, 2},
        {"format", RegValue::String(""), format, 2},
        {"format", RegValue::Dword(6), format, 2},
        {"format", RegValue::String(longKey), format, 2},
        {"format", RegValue::String("mothex"), format, 7},
        {"byteSelect", RegValue::Dword(4), byteSelect, 0},
        {"byteSelect", RegValue::Dword(0xFFFFFFFF), byteSelect, 0},
        {"byteSelect", RegValue::String("2"), byteSelect, 0},
        {"byteSelect", RegValue::Dword(2), byteSelect, 2},
        {"polarity", RegValue::Dword(2), polarity, 0},
        {"polarity", RegValue::Binary({1}), polarity, 0},
        {"fileAddr", RegValue::String("123456789"), address, 0},
        {"fileAddr", RegValue::String(""), address, 0},
        {"fileAddr", RegValue::String("XYZ"), address, 0},
        {"fileAddr", RegValue::String("100h"), address, 0},
        {"fileAddr", RegValue::String(std::string(250, '1')), address, 0},
        {"fileAddr", RegValue::Dword(0x100), address, 0},
        {"fileAddr", RegValue::String("0001fF00"), address, 0x1FF00},
        {"EmptyValSet", RegValue::Dword(2), fillMode, 0},
        {"EmptyValSet", RegValue::Dword(0xFFFFFFFF), fillMode, 0},
        {"EmptyValSet", RegValue::String("1"), fillMode, 0},
        {"EmptyValCustom", RegValue::Dword(0x10000), fillValue, 0x1234},
        {"EmptyValCustom", RegValue::Dword(0xFFFFFFFF), fillValue, 0x1234},
        {"EmptyValCustom", RegValue::String("5"), fillValue, 0x1234},
        {"EmptyValCustom", RegValue::Dword(0xFFFF), fillValue, 0xFFFF},
        {"readAutoClose", RegValue::Dword(5), autoClose, 0},
        {"readAutoClose", RegValue::String("1"), autoClose, 0},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each row clears the settings itself; otherwise
        // values stored by earlier rows would still be there.
        ResetSettings();
        Store(c.name, c.stored);
        // The object returned by Restarted lives until the end of the full expression, long enough
        // for the reader that takes it by reference.
        EXPECT_EQ(c.read(Restarted()), c.expected) << c.name << " " << c.stored.text;
    }
}

TEST_F(FileDefaultsTest, SettersRefuseByteSelectsAndFillModesOutOfRange) {
    struct Case {
        int value;
        int byteSelectResult;
        int fillModeResult;
    };
    // Byte selects run from 0 to 3 and fill modes from 0 to 1, so 2 and 3 are taken by one setter
    // and refused by the other.
    const Case cases[] = {{-1, 0, 0}, {-1000, 0, 0}, {0, 1, 1}, {1, 1, 1},
                          {2, 1, 0},  {3, 1, 0},     {4, 0, 0}, {1000, 0, 0}};
    for (const Case& c : cases) {
        CFileDefaults defaults;
        // Both settings start at 1, not at their default 0, so that a refused value which leaves
        // the old one in place can be told from one that resets it.
        defaults.SetByteSelect(1);
        defaults.SetFillMode(1);
        EXPECT_EQ(defaults.SetByteSelect(c.value), c.byteSelectResult) << c.value;
        // For the value 2 the byte select becomes 2, while the fill mode below stays at 1. A
        // refusal must change nothing.
        EXPECT_EQ(defaults.GetByteSelect(), c.byteSelectResult ? c.value : 1) << c.value;
        EXPECT_EQ(defaults.SetFillMode(c.value), c.fillModeResult) << c.value;
        EXPECT_EQ(defaults.GetFillMode(), c.fillModeResult ? c.value : 1) << c.value;
    }
}

TEST_F(FileDefaultsTest, AFormatWithoutKeyIsForgottenSoTheNextStartOpensByExtension) {
    CFileDefaults defaults;
    defaults.SetFormat(19);
    defaults.SaveSettings();
    // No key exists for 99. Saving it must remove the "JedFil" written before; if the old key
    // stayed, the next start would open files as format 19 again. The fallback text "missing"
    // shows that the value is gone, not merely empty.
    defaults.SetFormat(99);
    defaults.SaveSettings();
    EXPECT_EQ(GetProfileString(kSection, "format", "missing"), "missing");
    EXPECT_EQ(Restarted().GetFormat(), 2);
}

// ---- The dialog's model ------------------------------------------------------------------------

class FileDefaultsDlgTest : public FileDefaultsTest {
protected:
    // The base SetUp has to be called by hand, since this override replaces it and the settings
    // would otherwise keep what an earlier test left. Each value set here differs from its
    // first-start default, so a dialog that ignored m_defaults would be noticed. Auto close is
    // left at its default, 0.
    void SetUp() override {
        FileDefaultsTest::SetUp();
        m_defaults.SetFormat(6);
        m_defaults.SetByteSelect(2);
        m_defaults.SetPolarity(1);
        m_defaults.SetFileAddress(0x2000);
        m_defaults.SetFillMode(1);
        m_defaults.SetFillValue(0xBEEF);
    }
    // The dialogs are built on this object, and a successful OnOK writes the choices back into it.
    CFileDefaults m_defaults;
};

TEST_F(FileDefaultsDlgTest, OpensOnTheDefaultsAndOkHandsEveryChoiceBack) {
    CFileDefaultsDlg dialog(m_defaults);
    // The 20 entries are format 2 followed by the 19 object formats. GetFormatIndex is a position
    // in this list, not a format code, so it has to be looked up in Formats before it is compared.
    EXPECT_EQ(dialog.Formats().size(), 20u);
    EXPECT_EQ(dialog.Formats()[dialog.GetFormatIndex()], 6);
    EXPECT_EQ(dialog.GetByteSelectIndex(), 2);
    EXPECT_EQ(dialog.GetPolarityIndex(), 1);
    EXPECT_EQ(dialog.fileAddressText, "00002000");
    EXPECT_EQ(dialog.Fill().WordText(), "BEEF");
    // The byte edit shows the low byte of the word: BEEF gives EF.
    EXPECT_EQ(dialog.Fill().ByteText(), "EF");
    EXPECT_TRUE(dialog.Fill().EditsEnabled());

    dialog.ChooseFormat(19); // XSVF
    dialog.ChooseByteSelect(1);
    dialog.ChoosePolarity(0);
    dialog.fileAddressText = "abc";
    EXPECT_TRUE(dialog.TypeFillWord("1"));
    dialog.SetAutoClose(true);
    EXPECT_TRUE(dialog.OnOK());
    // The list holds 2 at position 0, then 4 to 20 at positions 1 to 17, then 23 and 26, so
    // position 19 is code 26.
    EXPECT_EQ(m_defaults.GetFormat(), 26);
    EXPECT_EQ(m_defaults.GetByteSelect(), 1);
    EXPECT_EQ(m_defaults.GetPolarity(), 0);
    EXPECT_EQ(m_defaults.GetFileAddress(), 0xABCu);
    EXPECT_EQ(m_defaults.GetFillValue(), 0x0001);
    EXPECT_EQ(m_defaults.GetReadAutoClose(), 1);
    // OnOK also rewrites the edit's own text in upper case. It does not pad it to the eight digits
    // that a newly opened dialog shows.
    EXPECT_EQ(dialog.fileAddressText, "ABC");
}

TEST_F(FileDefaultsDlgTest, ABadAddressKeepsTheDialogAndCancelChangesNothing) {
    // An empty text, nine digits, a space between digits and a letter outside A to F are each
    // refused. Every pass builds a new dialog, so no edit carries over to the next address.
    for (const char* address : {"", "123456789", "12 4", "G"}) {
        CFileDefaultsDlg dialog(m_defaults);
        dialog.ChooseFormat(1);
        dialog.ChooseFillMode(0);
        dialog.SetAutoClose(true);
        dialog.fileAddressText = address;
        // The recorder keeps boxes from earlier passes, so it is emptied to let the check below
        // count this pass alone.
        m_ui.boxes.clear();
        EXPECT_FALSE(dialog.OnOK()) << address;
        ASSERT_EQ(m_ui.boxes.size(), 1u) << address;
        EXPECT_EQ(m_ui.boxes[0].text, "Hexadecimal Address is not valid\nPlease re-enter");
        // The user gives up: Cancel.
        EXPECT_EQ(m_defaults.GetFormat(), 6) << address;
        // OnOK checks the address before it hands anything back. The choices made above, valid in
        // themselves, must not reach m_defaults when the address fails.
        EXPECT_EQ(m_defaults.GetFillMode(), 1) << address;
        EXPECT_EQ(m_defaults.GetFileAddress(), 0x2000u) << address;
        EXPECT_EQ(m_defaults.GetReadAutoClose(), 0) << address;
    }
}

TEST_F(FileDefaultsDlgTest, FuseAndJtagFormatsHideTheFileControls) {
    CFileDefaultsDlg dialog(m_defaults);
    // Positions, not codes: 16, 17 and 18 are the codes 19, 20 and 23, which hide the controls.
    // Position 19, code 26, shows them again, so the rule is not simply that everything from 16 on
    // hides them.
    const std::pair<int, bool> cases[] = {{2, true},   {4, true},   {16, false},
                                          {17, false}, {18, false}, {19, true}};
    for (auto [index, shown] : cases) {
        dialog.ChooseFormat(index);
        EXPECT_EQ(dialog.ShowsFileControls(), shown) << dialog.Formats()[index];
    }
    // A hidden address that does not read is left as it was.
    dialog.ChooseFormat(16);
    // With the controls shown this text would make OnOK fail. The user could not correct a field
    // that is hidden, so it must not block the dialog.
    dialog.fileAddressText = "not hex";
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(m_defaults.GetFileAddress(), 0x2000u);
    // The rest of the choices are still handed back: position 16 is stored as code 19.
    EXPECT_EQ(m_defaults.GetFormat(), 19);
}

TEST_F(FileDefaultsDlgTest, FillEditsAgreeAndRefuseTooManyDigitsWithABeep) {
    CFileDefaultsDlg dialog(m_defaults);
    // The byte edit holds two digits and the word edit four. One digit more is refused, and the
    // old text stays.
    EXPECT_FALSE(dialog.TypeFillByte("123"));
    EXPECT_EQ(dialog.Fill().ByteText(), "EF");
    EXPECT_FALSE(dialog.TypeFillWord("12345"));
    EXPECT_EQ(dialog.Fill().WordText(), "BEEF");
    EXPECT_EQ(m_ui.beeps, (std::vector<BeepKind>{BeepKind::Asterisk, BeepKind::Asterisk}));
    // Typing in either edit updates the other. The word A5C3 sets the byte to C3.
    EXPECT_TRUE(dialog.TypeFillWord("A5C3"));
    EXPECT_EQ(dialog.Fill().ByteText(), "C3");
    // A new byte replaces the low half of the word and keeps the high half, so 7 turns A5C3 into
    // A507.
    EXPECT_TRUE(dialog.TypeFillByte("7"));
    EXPECT_EQ(dialog.Fill().WordText(), "A507");
    EXPECT_EQ(dialog.Fill().GetWord(), 0xA507);

    // "As Device" shows the device's blank value, which the custom value then follows.
    dialog.ChooseFillMode(0);
    EXPECT_FALSE(dialog.Fill().EditsEnabled());
    EXPECT_EQ(dialog.Fill().WordText(), "FFFF");
    EXPECT_EQ(dialog.Fill().ByteText(), "FF");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(m_defaults.GetFillMode(), 0);
    // Choosing mode 0 replaces the custom word, so after OK the earlier BEEF is gone from
    // m_defaults as well.
    EXPECT_EQ(m_defaults.GetFillValue(), 0xFFFF);
}

TEST_F(FileDefaultsDlgTest, AutoCloseWarnsWhenCheckedAndResetGivesTheFirstStart) {
    CFileDefaultsDlg dialog(m_defaults);
    // Three calls give one box: only the step from off to on warns. Setting it on a second time
    // changes nothing, and switching it off needs no warning.
    dialog.SetAutoClose(true);
    dialog.SetAutoClose(true);
    dialog.SetAutoClose(false);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              "WARNING: With this setting, files will be closed without asking for confirmation.");
    EXPECT_EQ(m_ui.boxes[0].icon, MsgIcon::Information);

    // Switched on again so that Reset has something to undo.
    dialog.SetAutoClose(true);
    dialog.Reset();
    EXPECT_EQ(dialog.Formats()[dialog.GetFormatIndex()], 2);
    EXPECT_EQ(dialog.GetByteSelectIndex(), 0);
    EXPECT_EQ(dialog.GetPolarityIndex(), 0);
    EXPECT_EQ(dialog.fileAddressText, "00000000");
    EXPECT_EQ(dialog.Fill().GetMode(), 0);
    EXPECT_FALSE(dialog.GetAutoClose());
    // Reset fills the dialog with the first-start values, and OnOK then carries them into
    // m_defaults like any other choice.
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(m_defaults.GetFormat(), 2);
    EXPECT_EQ(m_defaults.GetFileAddress(), 0u);
}

TEST_F(FileDefaultsDlgTest, StoredValuesOutsideTheListsSelectTheirFirstItems) {
    m_defaults.SetFormat(1); // Autoselect is no choice of this dialog
    // SetPolarity takes 7 without complaint, so the dialog has to cope with a value that its list
    // does not contain.
    m_defaults.SetPolarity(7);
    CFileDefaultsDlg dialog(m_defaults);
    EXPECT_EQ(dialog.GetFormatIndex(), 0);
    EXPECT_EQ(dialog.GetPolarityIndex(), 0);
    // OK stores what the lists show. Format 1 becomes 2 and polarity 7 becomes 0 although the user
    // chose nothing, so merely confirming the dialog can change such settings.
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(m_defaults.GetFormat(), 2);
    EXPECT_EQ(m_defaults.GetPolarity(), 0);
}

} // namespace
