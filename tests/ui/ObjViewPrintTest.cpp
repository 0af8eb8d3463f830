// Printing an object view to PDF, read back with pdftotext: the file information first, then
// every line of the contents once, a part last page included.

#include "tests/ui/ObjViewTestSupport.h"

#include "view/ViewPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdio>
#include <map>

namespace {

// The text of a PDF, page after page (pages end with a form feed). With QEL_SCREENSHOT_DIR set
// the PDF is kept there to be looked at.
std::string PdfText(const std::string& pdf) {
    const QString folder = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        const QString name = QFileInfo(QString::fromStdString(pdf)).fileName();
        QFile::remove(QDir(folder).filePath(name));
        QFile::copy(QString::fromStdString(pdf), QDir(folder).filePath(name));
    }
    const std::string text = pdf + ".txt";
    const std::string command = "pdftotext -layout '" + pdf + "' '" + text + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileText(text);
}

std::vector<std::string> Pages(const std::string& text) {
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', from)) {
        pages.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
    return pages;
}

TEST_F(ObjViewTest, PrintsEveryLineOnceOnAsManyPagesAsItTakes) {
    const std::string pdf = MakeTestFolder("print") + "dump.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    Open("print.bin", "");
    const int perPage = View().PrintLinesPerPage(printer) - 1;
    ASSERT_GT(perPage, 20);
    // Two full data pages and one line more, which takes a page of its own.
    const size_t lines = 2 * static_cast<size_t>(perPage) + 1;
    Open("print.bin", Bytes(Counting(lines * 16 - 3)));
    EXPECT_EQ(View().PrintDocument(printer), 4u);

    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NE(pages[0].find("Information"), std::string::npos);
    EXPECT_NE(pages[0].find("Page 1"), std::string::npos);
    EXPECT_NE(pages[0].find(m_path), std::string::npos);
    std::map<std::string, int> seen;
    const QRegularExpression dumpLine("^\\s*([0-9A-F]{8}) [0-9A-F]{2} ");
    for (size_t p = 1; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1)), std::string::npos);
        EXPECT_NE(pages[p].find("-0 -1 -2"), std::string::npos); // each page's column header
        for (const QString& line : QString::fromStdString(pages[p]).split('\n'))
            if (const auto match = dumpLine.match(line); match.hasMatch())
                ++seen[match.captured(1).toStdString()];
    }
    ASSERT_EQ(seen.size(), lines);
    for (size_t n = 0; n < lines; ++n)
        EXPECT_EQ(seen[QString::asprintf("%08zX", n * 16).toStdString()], 1) << n;
    // The last line stops at the highest address.
    EXPECT_NE(pages[3].find(QString::asprintf("%08zX", (lines - 1) * 16).toStdString() + " " +
                            QString::asprintf("%02zX", (lines - 1) * 16 % 256).toStdString()),
              std::string::npos);
}

TEST_F(ObjViewTest, PrintsTheAskedPagesOfAFuseMap) {
    const std::string pdf = MakeTestFolder("print") + "fuses.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    Open("fuses.jed", std::string("\x02") + "map*QF64*L0000 " + std::string(32, '1') +
                          std::string(32, '0') + "*\x03" + "0000");
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    EXPECT_EQ(View().PrintDocument(printer), 2u);
    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Page 2"), std::string::npos);
    EXPECT_NE(pages[0].find("L000000 1111 1111"), std::string::npos);
    EXPECT_NE(pages[0].find("L000032 0000 0000"), std::string::npos);
}

} // namespace
