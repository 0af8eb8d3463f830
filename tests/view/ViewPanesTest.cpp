// What the object window's frame shows of its view: status panes, mode buttons, the title.

#include "view/ViewPanes.h"
#include "buffer/ObjFileTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace ViewPanes;

// The layout matters as well as the file kind: word and double-word views divide the addresses by
// 2 or 4, so byte address 0x12 appears as 00000009 and a highest address of 0xFFFFFFFF as
// 3FFFFFFF. Fuses count from zero, hence a highest fuse of 99 reads 100 fuses. The two POF cases
// differ in their second format value: FORMAT_POF_17 shows the checksum, FORMAT_POF_7 shows an
// address instead.
TEST(ViewPanes, PaneTextsByFileKind) {
    struct Case {
        const char* name;
        PaneInput in;
        std::array<std::string, 5> panes;
    };
    // Without data the two address limits are eight spaces, as wide as an eight-digit address,
    // while a pane that has no meaning for a file kind is an empty string; the comparison tells
    // the two apart.
    const std::string blanks(8, ' ');
    const Case cases[] = {
        {"bytes",
         {true, ViewLayout::Bytes, FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, 0, 0x7FF, 0, 0x12,
          "Intel Hexadecimal"},
         {"", "00000012", "00000000", "000007FF", "Intel Hexadecimal"}},
        {"words count in words",
         {true, ViewLayout::Words, FORMAT_BINARY, FORMAT_BINARY, 0, 0x7FF, 0, 0x12, "Binary"},
         {"", "00000009", "00000000", "000003FF", "Binary"}},
        {"double words",
         {true, ViewLayout::Dwords, FORMAT_BINARY, FORMAT_BINARY, 0, 0xFFFFFFFF, 0, 0x10, "Binary"},
         {"", "00000004", "00000000", "3FFFFFFF", "Binary"}},
        {"no data",
         {false, ViewLayout::Bytes, FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, 0, 0, 0, 0,
          "Intel Hexadecimal"},
         {"", "00000000", blanks, blanks, "Intel Hexadecimal"}},
        {"fuse map",
         {true, ViewLayout::Fuses, FORMAT_JEDEC, FORMAT_JEDEC, 0xBEEF, 99, 0, 7, "Jedec"},
         {"", "C/S=BEEF", "", "100 fuses", "Jedec"}},
        {"POF with a fuse map",
         {true, ViewLayout::Bytes, FORMAT_POF, FORMAT_POF_17, 0x1234, 0x3F, 0, 0, "POF"},
         {"", "C/S=1234", "", "0000003F", "POF"}},
        {"POF with fuse packets",
         {true, ViewLayout::Bytes, FORMAT_POF, FORMAT_POF_7, 0x1234, 0x3F, 0, 0, "POF"},
         {"", "", "00000000", "0000003F", "POF"}},
        {"JAM source",
         {true, ViewLayout::JamText, FORMAT_JAM, FORMAT_JAM, 0, 0x400, 27, 0, "Jam/STAPL"},
         {"", "", "", "27 lines", "Jam/STAPL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaneTexts(c.in), c.panes);
    }
}

// The mode counts from 1 and names the slot that is pressed, so mode 4 presses the fourth button
// even for a POF, whose third slot is empty. A fuse map keeps its E No. and User Sig buttons when
// the file has neither, with the second flag false; 20 E bits and a signature turn that flag on.
TEST(ViewPanes, ModeButtonsByFileKind) {
    struct Case {
        const char* name;
        int format;
        uint32_t eBits;
        int userSig;
        int mode;
        std::array<ModeButton, 5> buttons;
    };
    const Case cases[] = {
        {"data file",
         FORMAT_INTEL_HEX,
         0,
         0,
         1,
         {{{true, true, "Data", true}, {true, true, "Info", false}, {}, {}, {}}}},
        {"data file on its information",
         FORMAT_BINARY,
         0,
         0,
         2,
         {{{true, true, "Data", false}, {true, true, "Info", true}, {}, {}, {}}}},
        {"fuse map without E field nor signature",
         FORMAT_JEDEC,
         0,
         0,
         1,
         {{{true, true, "Fuses", true},
           {true, true, "Info", false},
           {true, false, "E No.", false},
           {true, false, "User Sig", false},
           {}}}},
        {"fuse map on its E field",
         FORMAT_JEDEC,
         20,
         1,
         3,
         {{{true, true, "Fuses", false},
           {true, true, "Info", false},
           {true, true, "E No.", true},
           {true, true, "User Sig", false},
           {}}}},
        {"POF",
         FORMAT_POF,
         0,
         1,
         4,
         {{{true, true, "Data", false},
           {true, true, "Info", false},
           {},
           {true, true, "User Sig", true},
           {}}}},
        {"JAM source",
         FORMAT_JAM,
         0,
         0,
         1,
         {{{true, true, "Data", true}, {true, true, "Info", false}, {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModeButtons(c.format, c.eBits, c.userSig, c.mode), c.buttons);
    }
    // A POF subformat such as FORMAT_POF_17 must give the same answer as FORMAT_POF itself.
    EXPECT_TRUE(EditButtonShown(FORMAT_BINARY));
    EXPECT_TRUE(EditButtonShown(FORMAT_JEDEC));
    EXPECT_FALSE(EditButtonShown(FORMAT_POF));
    EXPECT_FALSE(EditButtonShown(FORMAT_POF_17));
    EXPECT_FALSE(EditButtonShown(FORMAT_JAM));
}

TEST(ViewPanes, ModifiedTitleIsMarkedOnceWhateverItsLength) {
    // This title has 61 characters and its double 122, so the cases lie on both sides of 64;
    // neither may be cut.
    const std::string title = "a file name that is far longer than sixty-four characters.hex";
    const std::string longer = title + title;
    for (const std::string& t : {std::string("a.hex"), title, longer}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(TitleWithMark(t, false), t);
        // The calls pass the unmarked t, not the text returned before, so repeating them shows
        // that no mark builds up from one call to the next.
        std::string shown = TitleWithMark(t, true);
        // Drawn again and again, the window's title stays the document's title and one mark.
        for (int redraw = 0; redraw < 3; ++redraw)
            shown = TitleWithMark(t, true);
        EXPECT_EQ(shown, t + " *");
    }
}

} // namespace
