/*
 * Loads Jam programs as text and checks what the buffer then holds: the unchanged bytes, a
 * description with the notes and the CRC result, the line table for the view, and the bytes
 * written on saving. Each test goes through ReadJam, which opens the text and returns the load
 * state; the buffer and its reader are examined only after that.
 */
#include "formats/FormatRules.h"
#include "formats/JamFileRead.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/jtag/JamPrograms.h"

#include <string>

namespace {

class JamFileTest : public FormatFileTest {
protected:
    int ReadJam(const std::string& text) {
        Open(text, FORMAT_JAM, "in.jam");
        return Load();
    }
    std::string Description() const { return m_buffer->GetDescription(); }
    std::string Heading() const {
        return LoadString(IDS_INFO_HEADING) + LoadString(IDS_INFO_JAM_FILE) + "\r\n\r\n";
    }
    // The cast is unchecked, so this is valid only after ReadJam has opened the buffer as a Jam
    // file.
    CJamFileRead* Reader() { return static_cast<CJamFileRead*>(m_buffer->GetReader()); }
};

// The quoted value keeps its case in the description, while the unquoted ql64isp is listed as
// QL64ISP.
const std::string kNotes = "NOTE \"CREATOR\" \"Qel tests\";\nNOTE DEVICE ql64isp;\nEXIT 0;\n";

} // namespace

TEST_F(JamFileTest, LoadsTheTextAndListsNotesAndTheMatchingCrc) {
    const std::string text = WithCrc(kNotes);
    ASSERT_EQ(ReadJam(text), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
    EXPECT_EQ(m_buffer->GetHighAddress(), text.size() - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_buffer->GetData()), text.size()), text);
    const std::string crc = text.substr(text.find("CRC ") + 4, 4);
    EXPECT_EQ(Description(), Heading() + "CREATOR = Qel tests\r\nDEVICE = QL64ISP\r\n" +
                                 "CRC matched: CRC value = " + crc + "\r\n");
    EXPECT_EQ(m_owner.displayModes, (std::vector<int>{1}));
}

TEST_F(JamFileTest, CrcProblemsAreReportedButTheProgramLoads) {
    std::string changed = WithCrc(kNotes);
    // Replacing one letter keeps the length and the CRC statement, so only the computed CRC
    // changes.
    changed[changed.find("EXIT 0")] = 'Q';
    ASSERT_EQ(ReadJam(changed), READ_OPEN);
    EXPECT_NE(Description().find("CRC mismatch: expected "), std::string::npos);
    EXPECT_EQ(m_owner.displayModes, (std::vector<int>{1, 2}));

    ASSERT_EQ(ReadJam(kNotes), READ_OPEN);
    EXPECT_NE(Description().find("Expected CRC not found, actual CRC value = "), std::string::npos);

    ASSERT_EQ(ReadJam(kNotes + "CRC 12;\n"), READ_OPEN);
    EXPECT_NE(Description().find("CRC function returned error code 3\r\n"), std::string::npos);
    // The rejected statement stays in the text: its 8 characters put the last address at size + 7.
    EXPECT_EQ(m_buffer->GetHighAddress(), kNotes.size() + 7);
}

TEST_F(JamFileTest, LinesForTheView) {
    ASSERT_EQ(ReadJam("A;\nB;\nC;"), READ_OPEN);
    EXPECT_EQ(Reader()->GetLineCount(), 3);
    EXPECT_EQ(Reader()->GetLineOffset(0), 0);
    EXPECT_EQ(Reader()->GetLineOffset(1), 3);
    // A line number past the end gives the size of the text, 3 + 3 + 2 = 8.
    EXPECT_EQ(Reader()->GetLineOffset(5), 8);
    ASSERT_EQ(ReadJam("A;\nB;\nC;\n"), READ_OPEN);
    EXPECT_EQ(Reader()->GetLineCount(), 3);
}

TEST_F(JamFileTest, SavingAnUnchangedProgramWritesTheSameBytes) {
    const std::string text = WithCrc(WithCrLf(StaplProgramAndVerify()));
    ASSERT_EQ(ReadJam(text), READ_OPEN);
    EXPECT_EQ(Save("out.jam"), text);
}
