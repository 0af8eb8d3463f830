// The CRC check and the NOTE reader over program texts.

#include "tests/jtag/JamPrograms.h"
#include "tests/jtag/RecordingHost.h"

#include "jtag/JamActionScanner.h"
#include "jtag/JamNotes.h"

#include <gtest/gtest.h>

namespace {

// Returns the status of the check; the two sums are optional, and a test that needs only the
// status leaves them null.
int Crc(const std::string& text, uint16_t* expected = nullptr, uint16_t* computed = nullptr) {
    return JamCheckCrc(text.data(), static_cast<int32_t>(text.size()), expected, computed);
}

} // namespace

TEST(JamCrc, StampedProgramsMatchWithEitherLineEnd) {
    const std::string lf = WithCrc(JamProgramAndVerify());
    // The line ends are converted first and the stamp added afterwards, so that the CRC line gets
    // the same ending. Carriage returns do not count in the sum, which is why both forms must
    // compute the same value.
    const std::string crlf = WithCrc(WithCrLf(JamProgramAndVerify()));
    uint16_t e1 = 0, c1 = 0, e2 = 0, c2 = 0;
    EXPECT_EQ(Crc(lf, &e1, &c1), 0);
    EXPECT_EQ(Crc(crlf, &e2, &c2), 0);
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(e1, c1);
}

// The statuses told apart here are 0 for a match, 9 for a mismatch, 4 when no CRC statement is
// found, 3 for a malformed one and -1 for an empty text. Without a statement the sum is still
// computed, over the whole text.
TEST(JamCrc, Cases) {
    // The catalogue's check value of CRC-16/X-25.
    uint16_t expected = 0, computed = 0;
    EXPECT_EQ(Crc("123456789", &expected, &computed), 4);
    EXPECT_EQ(computed, 0x906E);
    EXPECT_EQ(expected, 0) << "no expected value without a CRC statement";

    const std::string body = "EXIT 0;\n";
    const std::string stamped = WithCrc(body);
    std::string changed = stamped;
    changed[0] = 'Q';
    EXPECT_EQ(Crc(changed, &expected, &computed), 9);
    EXPECT_NE(expected, computed);

    std::string lower = stamped;
    // The body contains no "CRC ", so the search lands on the stamp, and 4 skips the word and its
    // blank to reach the first digit.
    const size_t at = lower.find("CRC ") + 4;
    for (size_t i = at; i < at + 4; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
    EXPECT_EQ(Crc(lower), 0) << "hexadecimal digits in either case";

    // The value must have exactly four digits, so a leading zero may not be left out.
    EXPECT_EQ(Crc(body + "CRC 1A2;\n"), 3);
    EXPECT_EQ(Crc("CRC 1234;\nEXIT 0;\n"), 4) << "a CRC statement at the very start";
    EXPECT_EQ(Crc("EXIT 0;CRC 1234;\n"), 4) << "no white space before the word";
    EXPECT_EQ(Crc(body + "' CRC 1234;\n\"CRC 1234;\"\n"), 4) << "in comments and strings";
    EXPECT_EQ(Crc(""), -1);
}

TEST(JamNotes, ListsEveryNoteAndLooksOneUp) {
    const std::string text = Program({
        "NOTE \"Creator\" \"Qel tests; 'as written'\";",
        "NOTE device QL64isp;",
        "BOOLEAN X;",
        "NOTE \"EMPTY\" \"\";",
        "EXIT 0;",
    });
    const int32_t size = static_cast<int32_t>(text.size());
    std::vector<std::string> listed;
    int32_t position = 0;
    std::string key, value;
    // With a position, JamGetNote steps through the notes and moves the position on, until a
    // status other than 0 ends the list. With a null position, as further down, it looks up the
    // given key instead.
    while (JamGetNote(text.data(), size, &position, key, value, 256) == 0)
        listed.push_back(key + " = " + value);
    // Quoted parts keep their case, semicolon and apostrophes; unquoted ones come back in upper
    // case. An empty value is still a note.
    EXPECT_EQ(listed, (std::vector<std::string>{"Creator = Qel tests; 'as written'",
                                                "DEVICE = QL64ISP", "EMPTY = "}));

    // Keys match regardless of case: "CREATOR" finds the note written as "Creator".
    key = "CREATOR";
    EXPECT_EQ(JamGetNote(text.data(), size, nullptr, key, value, 256), 0);
    EXPECT_EQ(value, "Qel tests; 'as written'");
    key = "device";
    EXPECT_EQ(JamGetNote(text.data(), size, nullptr, key, value, 256), 0);
    EXPECT_EQ(value, "QL64ISP");
    EXPECT_EQ(key, "device") << "a look-up leaves the key alone";
    EXPECT_EQ(JamGetNote(text.data(), size, nullptr, key, value, 3), 0);
    EXPECT_EQ(value, "QL6") << "cut to the value length";
    key = "NONE";
    EXPECT_EQ(JamGetNote(text.data(), size, nullptr, key, value, 256), 4);
    // The end of the text gives -1, unlike the 4 for a key that is not there.
    position = size;
    EXPECT_EQ(JamGetNote(text.data(), size, &position, key, value, 256), -1);

    const std::string bad = "NOTE \"K\" \"V\" X;\n";
    position = 0;
    EXPECT_EQ(JamGetNote(bad.data(), static_cast<int32_t>(bad.size()), &position, key, value, 256),
              3);
}

TEST(JamNotes, ReadingNotesDuringARunDoesNotDisturbIt) {
    // A host that lists the program's notes whenever the program prints.
    class CListingHost : public CRecordingHost {
    public:
        void JamMessage(const std::string& text) override {
            // Starts at 0 for each message, so the whole list is read anew from the start of the
            // text while the player is in the middle of it.
            int32_t position = 0;
            std::string key, value;
            while (JamGetNote(program->data(), static_cast<int32_t>(program->size()), &position,
                              key, value, 256) == 0)
                lines.push_back(key + "=" + value);
            CRecordingHost::JamMessage(text);
        }
        const std::string* program = nullptr;
    } host;
    // The loop makes the player jump back after the notes were read, which would go wrong if both
    // shared a reading position. Note B stands behind the loop, yet it is listed from the first
    // PRINT on.
    const std::string text = Program({
        "NOTE \"A\" \"1\";",
        "INTEGER I;",
        "FOR I = 1 TO 2;",
        "PRINT I;",
        "NEXT I;",
        "NOTE \"B\" \"2\";",
        "EXIT 4;",
    });
    // Must be set before the run, since JamMessage reads through this pointer.
    host.program = &text;
    CJamPlayer player(host);
    const PlayResult r = PlayOn(player, text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exit, 4);
    EXPECT_EQ(host.lines, (std::vector<std::string>{"A=1", "B=2", "1", "A=1", "B=2", "2"}));
}

TEST(JamActions, ListsEveryActionNameBoundedTo32Characters) {
    const std::string text =
        Program({"' a TRANSACTION log comment", "ACTION PROGRAM = P;", "action\tverify = V;"}) +
        "ACTION " + std::string(40, 'L') + " = P;\nACTION";
    // The length is one short, so the scanner sees the text end in "ACTIO", an incomplete word
    // that must yield no name.
    CJamActionScanner scanner(text.data(), static_cast<int32_t>(text.size()) - 1);
    std::vector<std::string> names;
    for (std::string name; scanner.FindNextAction(name);)
        names.push_back(name);
    // The scanner finds the word inside others and in comments, so "TRANSACTION log" yields "log".
    // It accepts either case and a tab, keeps the name's own case, and cuts the 40 letters to 32.
    EXPECT_EQ(names, (std::vector<std::string>{"log", "PROGRAM", "verify", std::string(32, 'L')}));
}
