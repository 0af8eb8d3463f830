// The object view's display modes, looked at: dumps by width, fuse rows, JAM text, the text
// pages, the notice of an empty file, a block in edit mode.

#include "tests/formats/JedecTestFiles.h"
#include "tests/ui/ObjViewTestSupport.h"

namespace {

TEST_F(ObjViewTest, LooksOfEachDisplayMode) {
    std::vector<uint8_t> text = Counting(0x60);
    for (size_t i = 0; i < 26; ++i)
        text[0x30 + i] = static_cast<uint8_t>('A' + i);
    Open("dump.hex", IntelHex({{0, text}, {0x70, {0x12, 0x34, 0x56}}}));
    Snap("view-8bit");
    Buffer().SetDataWidth(WIDTH_WORD);
    View().Redraw();
    Snap("view-16bit");
    Buffer().SetDataWidth(WIDTH_DWORD);
    View().Redraw();
    Snap("view-32bit");
    m_frame->DisplayChoice(1)->click();
    Snap("view-info");
}

TEST_F(ObjViewTest, LooksOfFuseMap) {
    const std::string pattern = jedec::Pattern(300);
    Open("map.jed", jedec::File("Design: demo\nDevice: 22V10",
                                "QF300*\r\n" + jedec::FuseFields(pattern, 32, 4) +
                                    "E10110011100011110000*\r\nUAHELLO*\r\n"));
    Snap("view-fuses");
    m_frame->DisplayChoice(2)->click();
    Snap("view-efield");
    m_frame->DisplayChoice(3)->click();
    Snap("view-usersig");
}

TEST_F(ObjViewTest, LooksOfJamText) {
    OpenJam("NOTE \"CREATOR\" \"demo\";\r\nACTION PROGRAM = DO_PROGRAM;\r\nBOOLEAN X;\r\n");
    Snap("view-jam");
}

TEST_F(ObjViewTest, LooksOfEmptyFile) {
    Open("empty.hex", ":00000001FF\n");
    Snap("view-empty");
}

} // namespace
