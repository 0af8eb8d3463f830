// The object view's display modes as a user reads them: dumps by width, fuse rows, JAM text,
// the text pages, the notice of an empty file. With QEL_SCREENSHOT_DIR set each is also saved
// as a picture to be looked at.

#include "platform/StringTable.h"
#include "tests/formats/JedecTestFiles.h"
#include "tests/ui/ObjViewTestSupport.h"

namespace {

// The n texts drawn after the line label (an address or fuse number) given.
QStringList AfterLabel(const QStringList& shown, const QString& label, int n) {
    const qsizetype at = shown.indexOf(label + " ");
    if (at < 0)
        return {"no line " + label};
    return shown.mid(at + 1, n);
}

TEST_F(ObjViewTest, EachDumpWidthShowsItsHeaderValuesAndCharacters) {
    std::vector<uint8_t> text = Counting(0x60);
    for (size_t i = 0; i < 26; ++i)
        text[0x30 + i] = static_cast<uint8_t>('A' + i);
    Open("dump.hex", IntelHex({{0, text}, {0x70, {0x12, 0x34, 0x56}}}));
    struct Case {
        int width;
        const char* snap;
        const char* header; // the start of the column header
        const char* label;  // a line's address
        QStringList drawn;  // what follows it: values, then characters
    };
    const Case cases[] = {
        {WIDTH_BYTE,
         "view-8bit",
         "-0 -1 -2",
         "00000030",
         {"41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50", "ABCDEFGHIJKLMNOP"}},
        // A gap between records shows as undefined fill.
        {WIDTH_BYTE,
         "",
         "-0 -1 -2",
         "00000060",
         {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", "................"}},
        {WIDTH_BYTE, "", "-0 -1 -2", "00000070", {"12 34 56", ".4V"}},
        {WIDTH_WORD,
         "view-16bit",
         "0/8  1/9",
         "00000018",
         {"4142 4344 4546 4748 494A 4B4C 4D4E 4F50", "AB CD EF GH IJ KL MN OP"}},
        // The last element is half beyond the data: its missing byte is fill.
        {WIDTH_WORD, "", "0/8  1/9", "00000038", {"1234 56", "FF", ".4 V", "."}},
        {WIDTH_DWORD,
         "view-32bit",
         "0/4/8/C  1/5/9/D",
         "0000000C",
         {"41424344 45464748 494A4B4C 4D4E4F50", "ABCD EFGH IJKL MNOP"}},
        {WIDTH_DWORD, "", "0/4/8/C  1/5/9/D", "0000001C", {"123456", "FF", ".4V", "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Buffer().SetDataWidth(c.width);
        View().Redraw();
        if (*c.snap)
            Snap(c.snap);
        const QStringList shown = Shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown[0].trimmed().startsWith(c.header)) << shown[0].toStdString();
        EXPECT_EQ(AfterLabel(shown, c.label, static_cast<int>(c.drawn.size())), c.drawn);
    }
    m_frame->DisplayChoice(1)->click();
    Snap("view-info");
    const QStringList info = Shown();
    for (const char* line : {"Information", "This file has been opened as an Intel Hex file",
                             ":10000000000102030405060708090A0B0C0D0E0F78"})
        EXPECT_TRUE(info.contains(line)) << line;
}

// A file that could not be loaded whole (the checksum of its record at 20h is one off) shows
// what its window holds, which is what an operation takes from it when the user lets it: the
// records read up to the failure, the one that failed with them; never that there is nothing
// to display.
TEST_F(ObjViewTest, AFileNotLoadedWholeShowsWhatItsWindowHolds) {
    std::string hex = IntelHex({{0, Counting(0x40)}});
    const size_t record = hex.find(":10002000");
    const size_t sum = hex.find('\n', record) - 1;
    hex[sum] = hex[sum] == '0' ? '1' : '0';
    Open("part.hex", hex);
    ASSERT_TRUE(Buffer().IsLoadFailed());
    m_frame->DisplayChoice(0)->click();
    View().Redraw();
    Snap("view-not-loaded-whole");
    const QStringList shown = Shown();
    EXPECT_FALSE(shown.contains(QString::fromStdString(LoadString(445))))
        << shown.join("|").toStdString();
    EXPECT_EQ(AfterLabel(shown, "00000010", 2),
              (QStringList{"10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F", "................"}));
    EXPECT_EQ(AfterLabel(shown, "00000020", 1),
              QStringList{"20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F"});
    EXPECT_FALSE(shown.contains("00000030 ")) << "a line past what was read";
    int defined = 0;
    EXPECT_EQ(Buffer().GetByte(0x2F, &defined), 0x2F);
    EXPECT_TRUE(defined);
}

TEST_F(ObjViewTest, AFuseMapShowsItsRowsItsEFieldAndItsUserSignature) {
    const std::string pattern = jedec::Pattern(300);
    Open("map.jed", jedec::File("Design: demo\nDevice: 22V10",
                                "QF300*\r\n" + jedec::FuseFields(pattern, 32, 4) +
                                    "E10110011100011110000*\r\nUAHELLO*\r\n"));
    Snap("view-fuses");
    // Rows of 32 fuses in groups of four, each labelled with its first fuse's number.
    const QStringList shown = Shown();
    for (int row = 0; row * 32 < 300; ++row) {
        const int fuses = std::min(32, 300 - row * 32);
        const QString label = QString("L%1").arg(row * 32, 6, 10, QChar('0'));
        EXPECT_EQ(AfterLabel(shown, label, fuses / 4).join(""),
                  QString::fromStdString(pattern.substr(row * 32, fuses)))
            << label.toStdString();
    }
    m_frame->DisplayChoice(2)->click();
    Snap("view-efield");
    EXPECT_EQ(Shown(), QStringList{"E10110011100011110000*"});
    m_frame->DisplayChoice(3)->click();
    Snap("view-usersig");
    EXPECT_EQ(Shown(), QStringList{"HELLO"});
}

TEST_F(ObjViewTest, AJamSourceShowsItsLines) {
    OpenJam("NOTE \"CREATOR\" \"demo\";\r\nACTION PROGRAM = DO_PROGRAM;\r\nBOOLEAN X;\r\n");
    Snap("view-jam");
    EXPECT_EQ(Shown(), (QStringList{"NOTE \"CREATOR\" \"demo\";", "ACTION PROGRAM = DO_PROGRAM;",
                                    "BOOLEAN X;"}));
}

TEST_F(ObjViewTest, AFileWithoutDataSaysSo) {
    Open("empty.hex", ":00000001FF\n");
    Snap("view-empty");
    EXPECT_EQ(Shown(), QStringList{"There is nothing to display in this file (see Info)"});
}

} // namespace
