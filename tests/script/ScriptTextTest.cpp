// How a script line becomes the text the statements see: blanks, tabs, quotes, the line
// limit, line ends and Ctrl-Z, the comment cut and upper-casing, and the excerpt of the error
// report.

#include "script/ScriptText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every line of the text as read and preprocessed, up to the line that ended at Ctrl-Z.
std::vector<std::string> Lines(const std::string& file, bool preprocess = true) {
    CScriptText text;
    text.Load(file);
    std::vector<std::string> lines;
    std::string line;
    while (text.ReadLine(line)) {
        if (preprocess)
            CScriptText::Preprocess(line);
        lines.push_back(line);
    }
    return lines;
}

TEST(ScriptText, LinesAreReadAsTheStatementsSeeThem) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"blanks, tabs and a comment",
         "   progkey \t  file.bin   ; program it\r\n",
         {"PROGKEY FILE.BIN", ""}},
        {"quoted blanks stay",
         "MESSAGE\r\n\"  two  blanks\"   \r\n",
         {"MESSAGE", "\"  two  blanks\"", ""}},
        {"quoted text keeps its case",
         "heading\n\"Job %typename\" ; x\n",
         {"HEADING", "\"Job %typename\"", ""}},
        {"tab at column 3 in quotes is 5 blanks", "\"ab\tc\"", {"\"ab     c\""}},
        {"tab outside quotes is one blank", "GOTO\tX", {"GOTO X"}},
        {"a tab at the start is nothing", "\tEXIT", {"EXIT"}},
        {"unclosed quote quotes the rest", "\"a ; b", {"\"a ; b"}},
        {"semicolon in quotes is text", "\"a;b\" ;c", {"\"a;b\""}},
        {"a last line without its end", "NEW\r\nEXIT", {"NEW", "EXIT"}},
        {"LF alone ends lines", "A\nB\n", {"A", "B", ""}},
        {"Ctrl-Z ends the script",
         "A\r\nB\x1A"
         "C\r\nD\r\n",
         {"A"}},
        {"empty lines", "\r\n\r\nA", {"", "", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.file), c.lines);
    }
}

TEST(ScriptText, ALineKeepsItsFirst132Characters) {
    const std::string longLine(140, 'A');
    const std::vector<std::string> lines = Lines(longLine + "\r\nB");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(132, 'A'));
    EXPECT_EQ(lines[1], "B");
    // A tab's blanks count towards the limit.
    const std::string quoted = "\"" + std::string(125, 'a') + "\txyz\"TAIL";
    EXPECT_EQ(Lines(quoted, false).front(), "\"" + std::string(125, 'a') + "  xyz\"");
}

TEST(ScriptText, CountsLinesAndReadsAgainFromAPosition) {
    CScriptText text;
    text.Load("ONE\r\nTWO\r\nTHREE\r\n");
    std::string line;
    ASSERT_TRUE(text.ReadLine(line));
    const size_t second = text.ReadPointer();
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(text.LineNumber(), 2);
    text.SetPosition(second, 1);
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, "TWO");
    EXPECT_EQ(text.LineNumber(), 2);
    ASSERT_TRUE(text.ReadLine(line));
    // The end: the empty line behind the appended line end, then Ctrl-Z for good.
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(text.ReadLine(line));
    EXPECT_FALSE(text.ReadLine(line));
    text.Rewind();
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, "ONE");
}

TEST(ScriptText, ExcerptOfTheLineReadLast) {
    struct Case {
        std::string file;
        std::string excerpt;
    };
    const Case cases[] = {
        {std::string(30, 'x') + "\r\nNEXT", std::string(30, 'x')},
        {std::string(40, 'y') + "\r\n", std::string(30, 'y') + "..."},
        // Lines ended by LF alone run on to the next CR, still cut.
        {"GOTO\nNEXT LINE", "GOTO\nNEXT LINE"},
        {"AB\nCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "AB\nCDEFGHIJKLMNOPQRSTUVWXYZ012..."},
    };
    for (const Case& c : cases) {
        CScriptText text;
        text.Load(c.file);
        std::string line;
        text.ReadLine(line);
        EXPECT_EQ(text.Excerpt(), c.excerpt);
    }
}

} // namespace
