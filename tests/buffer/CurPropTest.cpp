// The Current File settings sheet's rules: which page it opens on, the notes that say why
// settings are locked, the controls that fuse maps and JTAG files do not have, the save
// formats that go with an open format, the Winbond preset and the checks of its fields.

#include "buffer/CurProp.h"
#include "buffer/FormatLists.h"
#include "buffer/ObjFileTypes.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The sheet's notes are compared with this text in full, so a change of its wording there has to
// be made here as well.
constexpr const char* kEdited = "After editing has taken place, these parameters can only be "
                                "changed by closing the file and opening it again!";
// Takes precedence over the text above: a buffer without a source that has also been edited is
// expected to show this one.
constexpr const char* kNeverSaved =
    "Until the file has been saved, these parameters can not be changed.";

// The common starting point of the tests: open and save format agree. The custom fill mode leaves
// the fill fields open to typing, and the two bytes of 0x1234 differ, so that a change to one of
// them can be told from a change to the other.
CurrentFileSettings FileOf(int format) {
    CurrentFileSettings v;
    v.fileName = "PROG.HEX";
    v.openFormat = format;
    v.saveFormat = format;
    v.highestAddress = 0x7FFF;
    v.fuses = 100;
    v.fillMode = FILL_CUSTOM;
    v.fillValue = 0x1234;
    return v;
}

// The sheet's choosers take a position in a list, not a format code. Looking the position up keeps
// the tests independent of the order of the lists.
int SaveIndex(int code) { return FormatLists::IndexOf(CCurProp::SaveFormats(), code); }
int OpenIndex(int code) { return FormatLists::IndexOf(CCurProp::OpenFormats(), code); }

class CurPropTest : public ::testing::Test {
protected:
    // Collects the boxes the sheet raises. They add up over a test, so loops that count them clear
    // the list at the start of each round.
    CRecordingUi m_ui;
};

TEST_F(CurPropTest, AnEditedFileOpensOnTheEditPageWithOpenAndDisplayLocked) {
    CurrentFileSettings file = FileOf(FORMAT_INTEL_HEX);
    file.modified = 1;
    CCurProp sheet(file);
    EXPECT_EQ(sheet.StartPage(), CCurProp::PAGE_EDIT);
    EXPECT_FALSE(sheet.OpenControlsEnabled());
    EXPECT_FALSE(sheet.WidthEnabled());
    EXPECT_FALSE(sheet.FillEditsEnabled());
    EXPECT_EQ(sheet.Note(CCurProp::PAGE_OPEN), kEdited);
    EXPECT_EQ(sheet.Note(CCurProp::PAGE_DISPLAY), kEdited);
    EXPECT_EQ(sheet.Note(CCurProp::PAGE_EDIT),
              "If Edit is enabled you may change parameters on this page");
    EXPECT_EQ(sheet.Caption(), "Current File Settings - PROG.HEX");

    CCurProp untouched(FileOf(FORMAT_INTEL_HEX));
    EXPECT_EQ(untouched.StartPage(), CCurProp::PAGE_OPEN);
    EXPECT_TRUE(untouched.OpenControlsEnabled());
    EXPECT_TRUE(untouched.FillEditsEnabled());
    // The expected text is exactly 40 characters long, so only the opening of the note is fixed
    // and the rest may be reworded.
    EXPECT_EQ(untouched.Note(CCurProp::PAGE_DISPLAY).substr(0, 40),
              "The file may be displayed as bytes or as");

    // Both reasons for a lock hold here, no source and an edit. The missing source has to win on
    // both pages.
    CurrentFileSettings read = FileOf(FORMAT_BINARY);
    read.readState = READ_NO_SOURCE;
    read.modified = 1;
    CCurProp fromDevice(read);
    EXPECT_EQ(fromDevice.Note(CCurProp::PAGE_OPEN), kNeverSaved);
    EXPECT_EQ(fromDevice.Note(CCurProp::PAGE_DISPLAY), kNeverSaved);
}

TEST_F(CurPropTest, FuseMapsAndJtagFilesHaveNoAddressSelectPolarityFillOrWidth) {
    const std::pair<int, bool> cases[] = {
        {FORMAT_JEDEC, false}, {FORMAT_POF, false},      {FORMAT_POF_7, false},
        {FORMAT_JAM, false},   {FORMAT_XSVF, true},      {FORMAT_BINARY, true},
        {FORMAT_HOLTEK, true}, {FORMAT_INTEL_HEX, true},
    };
    for (auto [format, shown] : cases) {
        CCurProp sheet(FileOf(format));
        EXPECT_EQ(sheet.ShowsFileControls(), shown) << format;
        EXPECT_EQ(sheet.ShowsWidth(), shown) << format;
        EXPECT_EQ(sheet.ShowsStartAddress(), shown) << format;
        // The fuse count does not simply follow from the hidden controls: POF and JAM hide them
        // too, yet only JEDEC shows a count.
        EXPECT_EQ(sheet.ShowsFuseCount(), format == FORMAT_JEDEC) << format;
    }
    // The list has one item for POF, so a numbered variant has to be shown at that item instead of
    // falling back to another one.
    CCurProp pof(FileOf(FORMAT_POF_17));
    EXPECT_EQ(pof.OpenFormats()[pof.GetFormatIndex()], FORMAT_POF);
}

TEST_F(CurPropTest, SaveFormatsMustGoWithTheOpenFormat) {
    struct Case {
        int open;
        int save;
        bool accepted;
    };
    const Case cases[] = {
        {FORMAT_JEDEC, FORMAT_BINARY, false}, {FORMAT_BINARY, FORMAT_JEDEC, false},
        {FORMAT_BINARY, FORMAT_JAM, false},   {FORMAT_JAM, FORMAT_POF, false},
        {FORMAT_BINARY, FORMAT_XSVF, true},   {FORMAT_INTEL_HEX, FORMAT_MOTOROLA_HEX, true},
        {FORMAT_JEDEC, FORMAT_JEDEC, true},   {FORMAT_POF_7, FORMAT_POF, true},
    };
    for (const Case& c : cases) {
        m_ui.boxes.clear();
        CurrentFileSettings file = FileOf(c.open);
        // The starting save format has to go with the open format, and where possible it differs
        // from the one chosen below. With binary open it is Texas tags, so a refused JEDEC must
        // leave Texas tags behind, not merely something other than JEDEC.
        file.saveFormat = c.open == FORMAT_JEDEC ? FORMAT_JEDEC : FORMAT_TEXAS_TAGS;
        if (c.open == FORMAT_POF_7 || c.open == FORMAT_JAM)
            file.saveFormat = c.open;
        CCurProp sheet(file);
        EXPECT_EQ(sheet.ChooseSaveFormat(SaveIndex(c.save)), c.accepted) << c.open << c.save;
        if (c.accepted) {
            EXPECT_TRUE(m_ui.boxes.empty());
            // The position is checked here, not the stored code: for FORMAT_POF_7 the list shows
            // FORMAT_POF while the value keeps the variant.
            EXPECT_EQ(sheet.SaveFormats()[sheet.GetSaveFormatIndex()], c.save);
        } else {
            // Comparing the whole list also proves that a refusal raises one error and not
            // several.
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>{"Open format and Save format are not compatible"});
            EXPECT_EQ(sheet.Values().saveFormat, file.saveFormat);
        }
    }
    // The item of a POF variant's own save format keeps the exact variant.
    CCurProp pof(FileOf(FORMAT_POF_7));
    EXPECT_TRUE(pof.ChooseSaveFormat(SaveIndex(FORMAT_POF)));
    EXPECT_EQ(pof.Values().saveFormat, FORMAT_POF_7);
}

TEST_F(CurPropTest, ChoosingAnOpenFormatMakesItTheSaveFormat) {
    CCurProp sheet(FileOf(FORMAT_BINARY));
    sheet.ChooseFormat(OpenIndex(FORMAT_JEDEC));
    EXPECT_EQ(sheet.Values().saveFormat, FORMAT_JEDEC);
    EXPECT_EQ(sheet.SaveFormats()[sheet.GetSaveFormatIndex()], FORMAT_JEDEC);
    EXPECT_FALSE(sheet.ShowsFileControls());
    EXPECT_TRUE(sheet.ShowsFuseCount());
    // Holtek files are saved through the Intel hex writer: no item of their own.
    sheet.ChooseFormat(OpenIndex(FORMAT_HOLTEK));
    // Position 0 is only what the list shows for a format it lacks. The stored format stays
    // Holtek, so the value must not be worked out from the position.
    EXPECT_EQ(sheet.GetSaveFormatIndex(), 0);
    EXPECT_EQ(sheet.Values().saveFormat, FORMAT_HOLTEK);
    EXPECT_EQ(sheet.Values().openFormat, FORMAT_HOLTEK);
}

TEST_F(CurPropTest, WinbondPresetKeepsTheSaveFormat) {
    CCurProp sheet(FileOf(FORMAT_INTEL_HEX));
    // Sets a polarity other than the preset's, so that the 0 expected below shows that the preset
    // resets it.
    sheet.ChoosePolarity(1);
    sheet.Winbond();
    const CurrentFileSettings& v = sheet.Values();
    EXPECT_EQ(v.openFormat, FORMAT_BINARY);
    EXPECT_EQ(sheet.fileAddressText, "00000100");
    EXPECT_EQ(v.fileAddress, 0x100u);
    EXPECT_EQ(v.byteSelect, BYTESEL_ALL_REVERSED);
    EXPECT_EQ(v.polarity, 0);
    EXPECT_EQ(v.fillMode, FILL_AS_DEVICE);
    EXPECT_EQ(sheet.Fill().WordText(), "FFFF");
    // Intel hex goes with a binary open format, so the preset has no reason to replace it.
    EXPECT_EQ(v.saveFormat, FORMAT_INTEL_HEX);
    // A fuse map's save format would not go with a binary file.
    CCurProp jedec(FileOf(FORMAT_JEDEC));
    jedec.Winbond();
    EXPECT_EQ(jedec.Values().saveFormat, FORMAT_BINARY);
    EXPECT_TRUE(jedec.ShowsFileControls());
}

TEST_F(CurPropTest, FieldsAreCheckedWhenTheirPageIsLeft) {
    CCurProp sheet(FileOf(FORMAT_INTEL_HEX));
    EXPECT_EQ(sheet.fileAddressText, "00000000");
    EXPECT_EQ(sheet.highestAddressText, "00007FFF");
    // An empty field is an error and not zero. TakePage answers with the field at fault.
    sheet.fileAddressText = "";
    EXPECT_EQ(sheet.TakePage(CCurProp::PAGE_OPEN), CCurProp::FIELD_FILE_ADDRESS);
    // Lower case and fewer than eight digits are accepted: "1ffff" is read as 0x1FFFF.
    sheet.fileAddressText = "1ffff";
    EXPECT_EQ(sheet.TakePage(CCurProp::PAGE_OPEN), CCurProp::FIELD_NONE);
    EXPECT_EQ(sheet.Values().fileAddress, 0x1FFFFu);
    // Nine digits: 0x100000000 is one more than 32 bits hold, and has to be refused rather than
    // cut down to 0.
    sheet.highestAddressText = "100000000";
    EXPECT_EQ(sheet.TakePage(CCurProp::PAGE_EDIT), CCurProp::FIELD_HIGHEST_ADDRESS);
    sheet.highestAddressText = "FFFF";
    EXPECT_EQ(sheet.TakePage(CCurProp::PAGE_EDIT), CCurProp::FIELD_NONE);
    EXPECT_EQ(sheet.Values().highestAddress, 0xFFFFu);
    // One box for the empty field and one for the address that is too large. The two accepted
    // entries raised none.
    EXPECT_EQ(m_ui.boxes.size(), 2u);

    CurrentFileSettings fuseMap = FileOf(FORMAT_JEDEC);
    fuseMap.fuses = 500;
    fuseMap.highestAddress = 0xFF;
    CCurProp jedec(fuseMap);
    EXPECT_EQ(jedec.fuseCountText, "500");
    // In turn: below the range, above its limit of 64000, empty, and digits followed by a letter,
    // which must not be taken as 12.
    for (const char* bad : {"0", "70000", "", "12a"}) {
        m_ui.boxes.clear();
        jedec.fuseCountText = bad;
        EXPECT_EQ(jedec.TakePage(CCurProp::PAGE_EDIT), CCurProp::FIELD_FUSE_COUNT) << bad;
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, "Please enter an integer between 1 and 64000.");
    }
    jedec.fuseCountText = "2000";
    // The hidden address is not in the way.
    jedec.highestAddressText = "junk";
    EXPECT_EQ(jedec.TakePage(CCurProp::PAGE_EDIT), CCurProp::FIELD_NONE);
    EXPECT_EQ(jedec.Values().fuses, 2000u);
    // The junk text was neither refused nor stored: the address is still the 0xFF the sheet was
    // opened with.
    EXPECT_EQ(jedec.Values().highestAddress, 0xFFu);
}

TEST_F(CurPropTest, FillControlsAndInformationText) {
    CurrentFileSettings file = FileOf(FORMAT_BINARY);
    file.information = "Line one\r\nLine two\r\n";
    CCurProp sheet(file);
    // Each carriage return and line feed pair comes out as a single line feed.
    EXPECT_EQ(sheet.InformationText(), "Line one\nLine two\n");
    EXPECT_EQ(sheet.Fill().WordText(), "1234");
    // Hex 100 needs more than one byte and is refused. "ab" then replaces the low byte only, so
    // 0x1234 becomes 0x12AB.
    EXPECT_FALSE(sheet.TypeFillByte("100"));
    EXPECT_TRUE(sheet.TypeFillByte("ab"));
    EXPECT_EQ(sheet.Values().fillValue, 0x12AB);
    EXPECT_EQ(sheet.Fill().WordText(), "12AB");
    sheet.ChooseFillMode(FILL_AS_DEVICE);
    EXPECT_EQ(sheet.Values().fillMode, FILL_AS_DEVICE);
    // Following the device replaces the stored fill value too: the 0x12AB typed before is gone
    // from the values, and the fill fields are locked.
    EXPECT_EQ(sheet.Values().fillValue, 0xFFFF);
    EXPECT_FALSE(sheet.FillEditsEnabled());
    sheet.ChooseDataWidth(2);
    EXPECT_EQ(sheet.GetDataWidth(), 2);
    sheet.ChooseByteSelect(3);
    EXPECT_EQ(sheet.Values().byteSelect, 3);
}

} // namespace
