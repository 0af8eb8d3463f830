// How a script line becomes the text the statements see: blanks, tabs, quotes, the line
// limit, line ends and Ctrl-Z, the comment cut and upper-casing, the excerpt of the error
// report, and which files are text at all.

#include "script/ScriptText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every line of the text as read and preprocessed, up to the line that ended at Ctrl-Z.
std::vector<std::string> Lines(const std::string& file, bool preprocess = true) {
    // Load takes the whole text of a file, and ReadLine then hands it out one line at a time. Text
    // without a Ctrl-Z of its own still ends, because a line end and Ctrl-Z are appended: "EXIT"
    // gives one line, while "A\nB\n" gives A, B and a last empty line.
    CScriptText text;
    text.Load(file);
    std::vector<std::string> lines;
    std::string line;
    // ReadLine returns false for the line that Ctrl-Z ends, so what stands before Ctrl-Z on that
    // line is lost: of "A\r\nB\x1AC" only A is collected.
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
    // A tab in quotes is filled up to the next multiple of 8, counted from the start of the line:
    // in "ab\tc" the quote is column 0, the tab column 3, and 5 blanks lead to column 8. Outside
    // quotes a run of blanks and tabs shrinks to one blank. A line holding Ctrl-Z is split into
    // two literals, since a C after \x1A would be read as a further hex digit.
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
        // A DELETE that ran into the next line would name a file that is not the one meant.
        {"CR alone ends lines", "DELETE GONE.BIN\rEXIT\r", {"DELETE GONE.BIN", "EXIT", ""}},
        {"CR alone and CR LF mixed", "A\rB\r\nC", {"A", "B", "C"}},
        {"a byte-order mark before the first line", "\xEF\xBB\xBFnew\r\nexit", {"NEW", "EXIT"}},
        {"a byte-order mark later is text", "A\r\n\xEF\xBB\xBF", {"A", "\xEF\xBB\xBF"}},
        {"Ctrl-Z ends the script",
         "A\r\nB\x1A"
         "C\r\nD\r\n",
         {"A"}},
        {"empty lines", "\r\n\r\nA", {"", "", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vectors are compared whole, so a missing or extra empty line at the end fails as
        // well.
        EXPECT_EQ(Lines(c.file), c.lines);
    }
}

TEST(ScriptText, ALineLongerThan132CharactersIsMarkedNotCut) {
    struct Case {
        const char* name;
        std::string file;
        bool tooLong;
    };
    const std::string a132(132, 'A');
    // This is exactly 132 columns once the tab is expanded: the quote is column 0, the letters
    // fill 1 to 125, the tab at 126 becomes 2 blanks up to 128, and xyz with the closing quote
    // takes 128 to 131.
    const std::string quoted = "\"" + std::string(125, 'a') + "\txyz\"";
    const Case cases[] = {
        {"132 characters", a132 + "\r\nB", false},
        {"133 characters", a132 + "A\r\nB", true},
        {"blanks after the 132nd only trail", a132 + "   \t \r\nB", false},
        {"a word after blanks past the limit", a132 + "  X\r\nB", true},
        {"the line end of the file's last line", a132, false},
        {"blanks before the words do not count", "      " + a132 + "\r\n", false},
        // A tab's blanks count towards the limit.
        {"a tab in quotes up to the limit", quoted + "\r\n", false},
        {"a tab in quotes and a word past it", quoted + "TAIL\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptText text;
        text.Load(c.file);
        std::string line;
        text.ReadLine(line);
        // Only ReadLine has run here, without Preprocess, so leading and trailing blanks must
        // already be left out of the count while the line is read.
        EXPECT_EQ(text.TooLong(), c.tooLong);
        // Holds for the marked lines too: the text handed out stays within the limit, and TooLong
        // alone tells that there was more.
        EXPECT_LE(line.size(), CScriptText::kLineLimit);
        // The next line is read whole and on its own.
        text.ReadLine(line);
        // The mark belongs to the line read last, so it must be cleared by the next read.
        EXPECT_FALSE(text.TooLong());
    }
}

TEST(ScriptText, OnlyTextIsAScript) {
    struct Case {
        const char* name;
        std::string file;
        bool text;
    };
    const std::string noLineEnd(5000, 'X');
    // Strings with a NUL are built with an explicit length, because the constructor without one
    // would stop at the NUL. The 4 KiB cases sit on the edge: 4095 blanks put the line end at byte
    // 4096, which still counts, and a file of exactly 4096 bytes needs no line end.
    const Case cases[] = {
        {"an empty file", "", true},
        {"one line without its end", "EXIT", true},
        {"lines", "NEW\r\nEXIT\r\n", true},
        {"a NUL byte", std::string("NEW\r\nEX\0IT\r\n", 12), false},
        {"a NUL byte far in", "NEW\r\n" + noLineEnd + std::string(1, '\0'), false},
        {"a Ctrl-Z first and a NUL",
         std::string("\x1A\x7F"
                     "ELF\0\0",
                     7),
         false},
        {"no line end in its first 4 KiB", noLineEnd + "\r\n", false},
        {"a line end at the last byte of its first 4 KiB",
         std::string(4095, ' ') + "\n" + noLineEnd, true},
        {"a short file without a line end", std::string(4096, 'X'), true},
        {"lines that end with a carriage return alone",
         std::string(3000, ';') + "\r" + noLineEnd.substr(0, 3000) + "\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CScriptText::IsText(c.file), c.text);
    }
}

TEST(ScriptText, CountsLinesAndReadsAgainFromAPosition) {
    CScriptText text;
    text.Load("ONE\r\nTWO\r\nTHREE\r\n");
    std::string line;
    ASSERT_TRUE(text.ReadLine(line));
    // After the first line is read, the read pointer stands at the start of the second, which
    // makes it a place to come back to.
    const size_t second = text.ReadPointer();
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(text.LineNumber(), 2);
    // The second argument is the number of lines before the position: with 1, the next ReadLine
    // counts on to 2, the number TWO had the first time.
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
    // Rewind must work even after the end was reached, where further reads keep returning false.
    text.Rewind();
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, "ONE");
}

TEST(ScriptText, ExcerptOfTheLineReadLast) {
    struct Case {
        std::string file;
        std::string excerpt;
    };
    // Up to 30 characters are shown as they are, and a longer line is cut to 30 with three dots
    // added. The short lines with text behind them check that the excerpt stops at its own line
    // end and does not fill up from the next line.
    const Case cases[] = {
        {std::string(30, 'x') + "\r\nNEXT", std::string(30, 'x')},
        {std::string(40, 'y') + "\r\n", std::string(30, 'y') + "..."},
        // Lines ended by LF alone show their own line too.
        {"GOTO\nNEXT LINE", "GOTO"},
        {"AB\nCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "AB"},
        {std::string(40, 'z') + "\nNEXT", std::string(30, 'z') + "..."},
        {"LAST", "LAST"},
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
