// The report document and its view: text appended by producers and kept in a temporary file
// with an index of every 256th line, files opened and saved as reports, scrolling on the fixed
// 0..256 scale over millions of lines, and printing (to PDF, read back with pdftotext).

#include "app/AppMessages.h"
#include "app/ChildFrameRprt.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/RprtDoc.h"
#include "app/RprtView.h"
#include "buffer/DocServices.h"
#include "buffer/FileCompare.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "platform/Folders.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/TestEnvironment.h"
#include "ui/FilePrinting.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QWheelEvent>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Drives report documents and their views through real files and compares the text, counts and
// message boxes that come back. Most tests fill a report with numbered lines of fixed width, so
// that byte offsets and line contents can be computed, and then read it by line, save it, scroll
// it or print it. A recording user interface in the shared fixture collects the boxes and supplies
// prepared answers and file names. Lines are readable once the appending is closed, so the fill
// helper opens, appends and closes in that order. Scale and page arithmetic is checked through
// static functions without a window.
std::string Text(uint32_t id) { return LoadString(id); }

// "Line 0000000" to "Line <n - 1>", each with CR LF, in one text.
std::string NumberedLines(uint32_t first, uint32_t n) {
    std::string text;
    char line[32];
    // snprintf fills the buffer before append runs and returns the length, which serves as the
    // count of characters to copy.
    for (uint32_t i = first; i < first + n; ++i)
        text.append(line,
                    static_cast<size_t>(std::snprintf(line, sizeof line, "Line %07u\r\n", i)));
    return text;
}

// Fills a report with n numbered lines, appended in pieces of up to 4096 lines.
void FillReport(CRprtDoc& report, uint32_t n) {
    ASSERT_TRUE(report.OpenForAppend());
    for (uint32_t first = 0; first < n; first += 4096) {
        // The last piece holds the remainder: 8000 lines go in as 4096 and then 3904. The count
        // handed to Append has to match the lines in the text, since the line limit goes by it.
        const uint32_t count = std::min<uint32_t>(4096, n - first);
        ASSERT_TRUE(report.Append(NumberedLines(first, count), count));
    }
    report.CloseAppend();
}

// The same line without its CR LF, which is the form GetLines returns.
std::string LineText(uint32_t i) {
    char line[32];
    std::snprintf(line, sizeof line, "Line %07u", i);
    return line;
}

// Shared by the document, view and print tests. The recorder is a member, so it outlives the
// reports and views a test body creates, and boxes raised while those are destroyed still have
// somewhere to go.
class ReportDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    std::unique_ptr<CRprtDoc> NewReport() {
        auto report = std::make_unique<CRprtDoc>();
        // A non-fatal check, because the fatal kind cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(report->OnNewDocument());
        return report;
    }
    std::string FilePath(const std::string& name) { return MakeTestFolder("reports") + name; }

    CRecordingUi m_ui;
};

TEST_F(ReportDocumentTest, TemporaryFileIsNamedAfterItsSlotAndGoesWithTheReport) {
    // Both are kept outside the block so that the file and the slot can still be looked up after
    // the report is destroyed.
    std::string path;
    int slot = -1;
    {
        auto report = NewReport();
        path = report->GetTempPath();
        ASSERT_EQ(path.rfind(GetTempFolder(), 0), 0u);
        const std::string name = path.substr(GetTempFolder().size());
        ASSERT_EQ(name.size(), std::string("kvxrpt00.t$$").size());
        EXPECT_EQ(name.substr(0, 6), "kvxrpt");
        EXPECT_EQ(name.substr(8), ".t$$");
        // The two characters after the prefix are the slot in hexadecimal, so "0A" would be slot
        // 10.
        slot = std::stoi(name.substr(6, 2), nullptr, 16);
        EXPECT_TRUE(GetFileParams().IsSlotTaken(slot));
        EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    }
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_FALSE(GetFileParams().IsSlotTaken(slot));
}

TEST_F(ReportDocumentTest, LinesComeBackByTheIndexAndPastTheEndAsEmptyLines) {
    auto report = NewReport();
    FillReport(*report, 1000);
    EXPECT_EQ(report->GetLineCount(), 1000u);
    EXPECT_TRUE(report->IsModified());
    ASSERT_EQ(report->GetIndex().size(), 4u); // lines 0, 256, 512 and 768
    EXPECT_EQ(report->GetIndex()[1], 256u * 14);
    // Five lines exist from 995 on. The other three come back as empty strings, so the result has
    // as many elements as were asked for.
    const std::vector<std::string> lines = report->GetLines(995, 8);
    EXPECT_EQ(lines, (std::vector<std::string>{LineText(995), LineText(996), LineText(997),
                                               LineText(998), LineText(999), "", "", ""}));
    EXPECT_EQ(report->GetLines(511, 2), (std::vector<std::string>{LineText(511), LineText(512)}));
}

TEST_F(ReportDocumentTest, AReportOfExactly256LinesHasTwoIndexEntries) {
    auto report = NewReport();
    FillReport(*report, 256);
    EXPECT_EQ(report->GetIndex(), (std::vector<uint64_t>{0, 256u * 14}));
    // A last line without its line end counts too.
    ASSERT_TRUE(report->OpenForAppend());
    // Reopening continues after the existing text. The new line becomes number 256 and starts at
    // the offset the last index entry already held.
    ASSERT_TRUE(report->Append("tail", 1));
    report->CloseAppend();
    EXPECT_EQ(report->GetLineCount(), 257u);
    EXPECT_EQ(report->GetLines(256, 1), std::vector<std::string>{"tail"});
}

TEST_F(ReportDocumentTest, AppendingPastTheLineLimitIsRefusedWithNothingWrittenAndSaidOnce) {
    auto report = NewReport();
    ASSERT_TRUE(report->OpenForAppend());
    // The producer's count is what the limit goes by.
    ASSERT_TRUE(report->Append("many\n", 16777210));
    EXPECT_EQ(report->LinesLeft(), 5u);
    EXPECT_TRUE(report->IsWhole());
    EXPECT_FALSE(report->Append("ten lines\n", 10));
    // The refused ten lines used up none of the remaining room, so five more still fit exactly.
    // The next single line then finds none left.
    EXPECT_TRUE(report->Append("five\n", 5));
    EXPECT_FALSE(report->Append("one more\n", 1));
    report->CloseAppend();
    EXPECT_EQ(ReadFileText(report->GetTempPath()), "many\nfive\n");
    // Lines were left out: it says so once, and is never given out as the whole report.
    const std::string full =
        Format(Text(IDS_APP_REPORT_FULL).c_str(), report->GetTitle().c_str(), 16777215u);
    // Two appends were refused, yet there is one box.
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{full});
    EXPECT_FALSE(report->IsWhole());
    // This refusal adds a box of its own, which is why the next check looks at the last one and
    // not at the whole list.
    EXPECT_FALSE(report->RefuseIfNotWhole("saved"));
    EXPECT_EQ(m_ui.Errors().back(), Format(Text(IDS_APP_REPORT_FULL_NOT_GIVEN).c_str(),
                                           report->GetTitle().c_str(), 16777215u, "saved"));
    EXPECT_FALSE(report->OnSaveDocument(FilePath("full.txt")));
    EXPECT_FALSE(std::filesystem::exists(FilePath("full.txt")));
    report->SetModifiedFlag(false);
}

// A comparison with more differences than the report has lines left ends with a line that
// says where the listing stopped: the report says it is not all of them, and stays whole.
TEST_F(ReportDocumentTest, AComparisonPastTheLineLimitEndsWithWhereItsListingStopped) {
    std::vector<std::unique_ptr<CObjDoc>> docs;
    // The two objects get 64 bytes each, all 00 in one and all FF in the other, so they differ at
    // every address and the listing is sure to run out of room.
    for (uint8_t value : {0x00, 0xFF}) {
        NewPreset() = {true, 64, FORMAT_BINARY};
        // The vector holds pointers, so this reference stays valid when the vector grows for the
        // second object.
        auto& doc = *docs.emplace_back(std::make_unique<CObjDoc>());
        doc.OnNewDocument();
        doc.SetTitle(value ? "b" : "a");
        for (uint32_t a = 0; a < 64; ++a)
            ASSERT_TRUE(doc.GetObjFile().SetByte(a, value, 1));
    }
    // Puts the preset back to its default so that later documents are not made with the one used
    // here.
    NewPreset() = {};
    auto report = NewReport();
    ASSERT_TRUE(report->OpenForAppend());
    // A report ten lines short of the most it holds.
    ASSERT_TRUE(report->Append("many\n", CRprtDoc::kMaxLines - 10));
    EXPECT_EQ(
        FileCompare::CompareFiles(
            *docs[0], *docs[1], [&report]() -> IReportDocument* { return report.get(); }, false),
        0);
    const std::vector<std::string> lines = report->GetLines(0, report->GetLineCount());
    // After closing, the count comes from the text in the file and no longer from the producer's
    // figures: the one real line "many" plus the ten lines that still fitted.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "00000005: 00 FF");
    EXPECT_EQ(lines[10], "Comparison stopped at address 00000006: the report holds no more lines, "
                         "so the differences from there on are not listed.");
    EXPECT_TRUE(report->IsWhole());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, lines[10]);
    EXPECT_TRUE(report->OnSaveDocument(FilePath("compare.txt")));
}

TEST_F(ReportDocumentTest, AFailedWriteStopsTheProducerWithAWriteError) {
    auto report = NewReport();
    // Every write to /dev/full fails as a full disk would.
    std::remove(report->GetTempPath().c_str());
    ASSERT_EQ(::symlink("/dev/full", report->GetTempPath().c_str()), 0);
    ASSERT_TRUE(report->OpenForAppend());
    // 8192 lines are 114688 bytes, too much for stdio to hold back, so the failure appears inside
    // Append and not at the close.
    EXPECT_FALSE(report->Append(NumberedLines(0, 8192), 8192));
    // Once a write has failed, further text is refused too, without a second box.
    EXPECT_FALSE(report->Append("more\r\n", 1));
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    // A search from position 0 that must also match at 0 tests for a prefix. What follows the path
    // is left open.
    EXPECT_EQ(m_ui.Errors()[0].rfind(Text(IDS_APP_REPORT_WRITE_FAILED) + report->GetTempPath(), 0),
              0u);
    EXPECT_EQ(m_ui.Errors()[0].find(Text(IDS_APP_TOO_MANY_FILES)), std::string::npos);
    // The report reads back what reached the disk: nothing (a read of /dev/full never ends).
    std::remove(report->GetTempPath().c_str());
    report->CloseAppend();
    EXPECT_EQ(report->GetLineCount(), 0u);
    EXPECT_EQ(m_ui.Errors().size(), 1u);
    // What it holds is not the report: it is never saved as one.
    EXPECT_FALSE(report->IsWhole());
    EXPECT_FALSE(report->OnSaveDocument(FilePath("part.txt")));
    EXPECT_FALSE(std::filesystem::exists(FilePath("part.txt")));

    // A short text that stdio keeps until the file closes fails there, and says so.
    auto second = NewReport();
    std::remove(second->GetTempPath().c_str());
    ASSERT_EQ(::symlink("/dev/full", second->GetTempPath().c_str()), 0);
    ASSERT_TRUE(second->OpenForAppend());
    EXPECT_TRUE(second->Append("short\r\n", 1));
    // Removing the link does not affect the stream, which still has the device open. The close
    // therefore fails on its flush, and the reading back afterwards does not reach the device.
    std::remove(second->GetTempPath().c_str());
    second->CloseAppend();
    EXPECT_EQ(m_ui.Errors().size(), 2u);
    EXPECT_FALSE(second->IsWhole());

    // Saved while stdio still holds its lines: they fail to reach the file at the save, which
    // is refused, and the report is no longer whole.
    auto third = NewReport();
    std::remove(third->GetTempPath().c_str());
    ASSERT_EQ(::symlink("/dev/full", third->GetTempPath().c_str()), 0);
    ASSERT_TRUE(third->OpenForAppend());
    EXPECT_TRUE(third->Append("held\r\n", 1));
    // Here the link is still in place. The save has to flush the pending line before it copies
    // anything, and this flush is what fails.
    EXPECT_FALSE(third->OnSaveDocument(FilePath("held.txt")));
    EXPECT_FALSE(std::filesystem::exists(FilePath("held.txt")));
    EXPECT_FALSE(third->IsWhole());
    // The count runs over all three reports in this test: one box for each.
    EXPECT_EQ(m_ui.Errors().size(), 3u);
    std::remove(third->GetTempPath().c_str());
    third->CloseAppend();
    third->SetModifiedFlag(false);
}

TEST_F(ReportDocumentTest, WithoutAFreeSlotNoReportIsMadeAndNoOtherFileIsTouched) {
    CMainFrame frame;
    CRprtDoc* first = frame.Documents().NewReportDocument();
    ASSERT_NE(first, nullptr);
    FillReport(*first, 3);
    std::vector<int> taken;
    // AllocFileSlot writes the slot it took into its argument. The loop has no step of its own and
    // ends when no slot is free, with the taken ones remembered so they can be given back.
    for (int slot = 0; GetFileParams().AllocFileSlot(slot);)
        taken.push_back(slot);
    EXPECT_EQ(frame.Documents().NewReportDocument(), nullptr);
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_APP_TOO_MANY_FILES));
    // The failed attempt must not leave a half-made document in the list.
    EXPECT_EQ(frame.Documents().DocumentCount(), 1);
    EXPECT_EQ(ReadFileText(first->GetTempPath()), NumberedLines(0, 3));
    for (int slot : taken)
        GetFileParams().FreeFileSlot(slot);
    // Giving the slots back is enough for new reports to work again; the earlier failure leaves
    // nothing behind that blocks them.
    EXPECT_NE(frame.Documents().NewReportDocument(), nullptr);
    first->SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(ReportDocumentTest, TextFilesOpenAsReportsAndSaveOverAnExistingFile) {
    const std::string source = FilePath("notes.txt");
    // The three lines end in CR LF, in LF alone and in nothing, and each has to count as a line.
    // The save further down must keep these endings byte for byte.
    WriteFileText(source, "first\r\nsecond\nthird");
    CRprtDoc report;
    ASSERT_TRUE(report.OpenFile(source));
    EXPECT_EQ(report.GetTitle(), "notes.txt");
    EXPECT_FALSE(report.IsModified());
    EXPECT_EQ(report.GetLineCount(), 3u);
    EXPECT_EQ(report.GetLines(0, 3), (std::vector<std::string>{"first", "second", "third"}));

    const std::string target = FilePath("old.txt");
    WriteFileText(target, "an older and longer text that must go entirely");
    report.SetModifiedFlag(true);
    // The old file has a second name, which keeps the old text: the saved one is the file
    // under the name saved to.
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    // A hard link tells replacing from overwriting. Writing into the old file in place would
    // change the text under both names, while a new file put under the saved name leaves the other
    // one alone.
    ASSERT_EQ(::link(target.c_str(), (folder + "other.txt").c_str()), 0);
    EXPECT_TRUE(report.OnSaveDocument(target));
    EXPECT_EQ(ReadFileText(target), "first\r\nsecond\nthird");
    EXPECT_EQ(ReadFileText(folder + "other.txt"), "an older and longer text that must go entirely");
    EXPECT_FALSE(report.IsModified());
    // A folder that cannot be written keeps nothing half-written and says the save failed.
    EXPECT_FALSE(report.OnSaveDocument(folder + "missing/out.txt"));
    // What is no regular file does not open as a report, and says why.
    ASSERT_EQ(::mkfifo((folder + "pipe.txt").c_str(), 0600), 0);
    // The failed save just before has left a box, which would otherwise be part of the list
    // compared below.
    m_ui.boxes.clear();
    CRprtDoc piped;
    EXPECT_FALSE(piped.OpenFile(folder + "pipe.txt"));
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{"Can't open file: " + folder + "pipe.txt" +
                                                      " (Not a regular file)"});
}

TEST_F(ReportDocumentTest, ASaveThatCannotReadItsTextLeavesTheOldFileWhole) {
    auto report = NewReport();
    FillReport(*report, 4);
    const std::string target = FilePath("kept.txt");
    WriteFileText(target, "the old text");
    // A text that cannot be read: reading a folder fails after it opened.
    std::remove(report->GetTempPath().c_str());
    ASSERT_EQ(::mkdir(report->GetTempPath().c_str(), 0700), 0);
    EXPECT_FALSE(report->OnSaveDocument(target));
    EXPECT_EQ(ReadFileText(target), "the old text");
    // A failed save must leave the report marked as modified, or closing it would no longer ask
    // and the text would be lost.
    EXPECT_TRUE(report->IsModified());
    ::rmdir(report->GetTempPath().c_str());
    report->SetModifiedFlag(false);
}

// A read of the report's text that ends before its size (a network file system whose cached
// size runs ahead of its data) or fails is no end of the text: the save is refused, the old file
// stays whole and the report stays unsaved.
TEST_F(ReportDocumentTest, ASaveWhoseReadEndsEarlyOrFailsKeepsTheOldFile) {
    auto report = NewReport();
    FillReport(*report, 8000);
    // The reads are made to fail after 65536 bytes. The text has 8000 * 14 = 112000, so the
    // failure falls inside it with a good part already copied.
    ASSERT_GT(std::filesystem::file_size(report->GetTempPath()), 65536U);
    const std::string target = FilePath("rep.txt");
    // The name keeps its leading slash, so it matches as a whole last path component.
    const std::string name = report->GetTempPath().substr(report->GetTempPath().rfind('/'));
    // Zero stands for a read that ends early without an error, EIO for one that fails.
    for (const int error : {0, EIO}) {
        SCOPED_TRACE(error);
        WriteFileText(target, "the old text");
        {
            // The failing reads last only for this block, so the checks after it read the files
            // normally.
            CScopedFailingReads failing(name, 65536, error);
            EXPECT_FALSE(report->OnSaveDocument(target));
        }
        EXPECT_EQ(ReadFileText(target), "the old text");
        EXPECT_TRUE(report->IsModified());
    }
    // The same report saves completely once reads work, so the two refusals did not damage it.
    EXPECT_TRUE(report->OnSaveDocument(target));
    EXPECT_EQ(ReadFileText(target), ReadFileText(report->GetTempPath()));
    report->SetModifiedFlag(false);
}

TEST_F(ReportDocumentTest, AFreshReportAsksToBeSavedAndSaveAsNamesItFromItsTitle) {
    auto report = NewReport();
    FillReport(*report, 2);
    // Taken before the save, because saving under a name changes the title to the file's name.
    const std::string title = report->GetTitle();
    // Cancel makes SaveModified return false, which tells the caller not to go on closing, and no
    // file name is asked for.
    m_ui.answers = {IDCANCEL};
    EXPECT_FALSE(report->SaveModified());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find(report->GetTitle()), std::string::npos);
    const std::string target = FilePath("saved.txt");
    m_ui.answers = {IDYES};
    m_ui.files = {target};
    EXPECT_TRUE(report->SaveModified());
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    EXPECT_EQ(m_ui.fileChoices[0].fileName, title + ".txt");
    EXPECT_TRUE(m_ui.fileChoices[0].filter.empty());
    EXPECT_EQ(report->GetPathName(), target);
    EXPECT_EQ(report->GetTitle(), "saved.txt");
    EXPECT_EQ(ReadFileText(target), NumberedLines(0, 2));
    EXPECT_TRUE(report->SaveModified()); // saved: no question
    // The two boxes are the cancelled question and the one answered with yes.
    EXPECT_EQ(m_ui.boxes.size(), 2u);
}

TEST_F(ReportDocumentTest, AFileTooLongToShowDoesNotOpenButAnAppendedReportStillShows) {
    const std::string big = FilePath("big.txt");
    {
        std::string text;
        text.reserve(2000000 * 2);
        for (int i = 0; i < 2000000; ++i)
            text += "x\n";
        WriteFileText(big, text);
    }
    CMainFrame frame;
    // Opening is refused as a whole: no document is returned and none stays in the list.
    EXPECT_EQ(frame.Documents().OpenDocumentFile(big), nullptr);
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_APP_TOO_BIG_TO_DISPLAY));
    EXPECT_EQ(frame.Documents().DocumentCount(), 0);

    CRprtDoc* report = frame.Documents().NewReportDocument();
    ASSERT_NE(report, nullptr);
    FillReport(*report, 3000000);
    // The first box came from the file that did not open. The same kind of length is accepted for
    // appended text, which has no other copy to fall back on.
    EXPECT_EQ(m_ui.Errors().size(), 2u); // only a warning
    EXPECT_EQ(report->GetLineCount(), 3000000u);
    EXPECT_EQ(report->GetLines(2999998, 3),
              (std::vector<std::string>{LineText(2999998), LineText(2999999), ""}));
    EXPECT_EQ(report->GetLines(1234567, 1), std::vector<std::string>{LineText(1234567)});
    report->SetModifiedFlag(false);
}

// ---- Scrolling -------------------------------------------------------------------------------

TEST(ReportScroll, PageSizeAndPositionOnTheFixedScale) {
    struct Case {
        uint32_t n, first;
        int w;
        int page, position;
    };
    // The edges: no lines at all gives 256 for both, a huge report still has a page of 1, and a
    // report shorter than the window gets a page above the scale, 256 * 40 / 10 = 1024.
    for (const Case& c : {Case{0, 0, 40, 256, 256}, Case{1000, 0, 40, 10, 0},
                          Case{1000, 960, 40, 10, 245}, Case{65536, 65535, 40, 1, 255},
                          Case{3000000, 1500000, 40, 1, 128}, Case{10, 0, 40, 1024, 0}}) {
        EXPECT_EQ(CRprtView::ScrollPageSize(c.n, c.w), c.page) << c.n;
        EXPECT_EQ(CRprtView::ScrollPosition(c.first, c.n), c.position) << c.n;
    }
}

// The window has 40 lines throughout, so the last full page of 1000 lines starts at 960. Line
// steps may go past it until only the last line shows, at 999. A page down from 980 stays there
// and is not pulled back to 960.
TEST(ReportScroll, ActionsStopAtTheEnds) {
    using V = CRprtView;
    struct Case {
        V::ScrollAction action;
        uint32_t first, n;
        int thumb;
        uint32_t expected;
    };
    // Upward moves stop at 0 instead of wrapping below it, as the line numbers are unsigned. For
    // 1000 lines thumb 128 gives 128 * 1000 / 256 = 500, where whole steps of 1000 / 256 = 3 would
    // give 384. For 3000000 lines the step is rounded first: 3000000 / 256 = 11718, so thumb 100
    // gives 1171800. Thumb values above 256 act like 256.
    for (const Case& c : {
             Case{V::BOTTOM, 0, 1000, 0, 960},
             Case{V::BOTTOM, 960, 1000, 0, 960},
             Case{V::PAGE_DOWN, 980, 1000, 0, 980},
             Case{V::PAGE_DOWN, 900, 1000, 0, 940},
             Case{V::LINE_DOWN, 998, 1000, 0, 999},
             Case{V::LINE_DOWN, 999, 1000, 0, 999},
             Case{V::LINE_UP, 0, 1000, 0, 0},
             Case{V::PAGE_UP, 30, 1000, 0, 0},
             Case{V::PAGE_UP, 100, 1000, 0, 60},
             Case{V::TOP, 500, 1000, 0, 0},
             Case{V::BOTTOM, 0, 10, 0, 0},
             Case{V::THUMB_TRACK, 0, 1000, 128, 500},
             Case{V::THUMB_TRACK, 0, 1000, 256, 960},
             Case{V::THUMB_TRACK, 0, 3000000, 100, 100 * (3000000 / 256)},
             Case{V::THUMB_TRACK, 0, 3000000, 256, 256 * (3000000 / 256)},
             Case{V::THUMB_TRACK, 0, 1000, 300, 960},
         })
        EXPECT_EQ(V::Scrolled(c.action, c.first, c.n, 40, c.thumb), c.expected)
            << c.action << " from " << c.first;
}

class ReportViewTest : public ReportDocumentTest {
protected:
    // sendEvent delivers at once, so the view has already moved when this returns.
    void SendKey(QWidget& widget, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
    }
    // The delta is in eighths of a degree, the unit Qt uses, where 120 is one notch of a common
    // wheel. Negative values scroll towards the end. The widget has to be a scroll area for the
    // cast to hold.
    void Wheel(QWidget& widget, int delta) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The wheel reaches a scroll area through its viewport.
        QCoreApplication::sendEvent(static_cast<QAbstractScrollArea&>(widget).viewport(), &wheel);
    }
};

TEST_F(ReportViewTest, KeysWheelAndBarMoveByWholeLinesOverAMillionLines) {
    auto report = NewReport();
    FillReport(*report, 1048000);
    // Declared after the report it refers to, and so destroyed before it.
    CRprtView view(*report);
    view.resize(500, 300);
    view.show();
    const int w = view.GetLinesPerWindow();
    // Further down a position of w - 1 is expected, and a window of one line could not tell a page
    // from a line.
    ASSERT_GT(w, 1);
    SendKey(view, Qt::Key_End);
    EXPECT_EQ(view.GetFirstLine(), 1048000u - w);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    SendKey(view, Qt::Key_Down);
    // A line step goes on past the last full page, where End stops.
    EXPECT_EQ(view.GetFirstLine(), 1048000u - w + 1);
    SendKey(view, Qt::Key_Home);
    EXPECT_EQ(view.GetFirstLine(), 0u);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    SendKey(view, Qt::Key_PageDown);
    EXPECT_EQ(view.GetFirstLine(), static_cast<uint32_t>(w));
    // Half a notch moves nothing but is remembered: the second -60 completes 120 and moves one
    // line. The 240 after that goes two lines back, from w + 1 to w - 1.
    Wheel(view, -60);
    EXPECT_EQ(view.GetFirstLine(), static_cast<uint32_t>(w));
    Wheel(view, -60);
    EXPECT_EQ(view.GetFirstLine(), static_cast<uint32_t>(w) + 1);
    Wheel(view, 240);
    EXPECT_EQ(view.GetFirstLine(), static_cast<uint32_t>(w) - 1);
    // The bar's own arrow moves one line, and the thumb to the middle goes half way.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.GetFirstLine(), static_cast<uint32_t>(w));
    view.verticalScrollBar()->setSliderPosition(128);
    EXPECT_EQ(view.GetFirstLine(), 128u * (1048000 / 256));
    // The condition is never met, so this runs the event loop for its full time before the picture
    // is taken.
    GuiTest::WaitUntil([] { return false; }, 30);
    GuiTest::Screenshot(view, "report-view-middle");
    report->SetModifiedFlag(false);
}

TEST_F(ReportViewTest, AnEmptyReportCannotScroll) {
    auto report = NewReport();
    CRprtView view(*report);
    view.resize(400, 200);
    view.show();
    EXPECT_FALSE(view.verticalScrollBar()->isEnabled());
    SendKey(view, Qt::Key_PageDown);
    // With no lines, the last full page would start below zero. The first line has to stay at 0.
    SendKey(view, Qt::Key_End);
    EXPECT_EQ(view.GetFirstLine(), 0u);
}

// ---- Printing --------------------------------------------------------------------------------

TEST(ReportPrint, HeaderIsEightyOneColumnsOrTitleAndPageWithoutABlank) {
    EXPECT_EQ(CRprtView::PageHeader("Report1", 3),
              "Report1" + std::string(81 - 7 - 6, ' ') + "Page 3");
    EXPECT_EQ(CRprtView::PageHeader("Report1", 3).size(), 81u);
    const std::string longTitle(90, 'T');
    EXPECT_EQ(CRprtView::PageHeader(longTitle, 12), longTitle + "Page 12");
}

TEST(ReportPrint, PagesHoldAtLeastOneLineHoweverSmall) {
    struct Case {
        int height, h;
        uint32_t n;
        int perPage, pages;
    };
    for (const Case& c :
         {Case{1000, 20, 100, 43, 3}, Case{1000, 20, 0, 43, 1}, Case{100, 20, 5, 1, 5},
          Case{159, 20, 3, 1, 3}, Case{0, 20, 2, 1, 2}, Case{180, 20, 4, 2, 2}}) {
        // Seven line heights go to the header and spacing: 1000 / 20 - 7 = 43 lines a page, so 100
        // lines need 3 pages. Heights of 100 and 159 would leave none or fewer and are raised to
        // 1. An empty report still has one page. The margin centres the text: (800 - 600) / 2 =
        // 100.
        const CRprtView::PrintLayout layout = CRprtView::LayoutPages(800, c.height, c.h, 600, c.n);
        EXPECT_EQ(layout.linesPerPage, c.perPage) << c.height;
        EXPECT_EQ(layout.pages, c.pages) << c.height;
        EXPECT_EQ(layout.margin, 100);
    }
}

class ReportPrintTest : public ReportDocumentTest {
protected:
    // The PDF's text as pdftotext reads it, pages apart by form feeds.
    std::string PdfText(const std::string& pdf) {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        // This also fails when the program could not be started. The text is then empty, and the
        // callers' searches fail as well.
        EXPECT_TRUE(pdftotext.waitForFinished(kPatienceMs));
        return pdftotext.readAllStandardOutput().toStdString();
    }
    // The margins are 10 mm on each side. A printer used to work out the expected page count needs
    // the same size and margins, or the count will not match.
    void PrintToPdf(CRprtView& view, const std::string& pdf, const QPageSize& size) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(size);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        view.Print(printer);
    }
};

// Print to a file (a PDF) over an old one, on a disk of its own (where the test may mount one):
// with room for only part of the new PDF, nothing replaces the old file and a box says why;
// with room, the new one replaces it whole, with the old one's permissions, and reads back.
// Nothing else is left beside it.
TEST_F(ReportPrintTest, PrintingToAFileReplacesItOnlyWithAWholePdf) {
    const std::string folder = MakeTestFolder("print-disk");
    CScopedSmallFileSystem disk(folder, 512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    auto report = NewReport();
    report->SetTitle("Compare a.hex and b.hex");
    FillReport(*report, 2000);
    CRprtView view(*report);
    const std::string pdf = folder + "print.pdf";
    const struct {
        const char* name;
        size_t room; // 0: all the disk has
        bool printed;
    } cases[] = {{"room for part of it", 8 * 1024, false}, {"room for all of it", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(pdf, "the old PDF");
        ::chmod(pdf.c_str(), 0640);
        if (c.room) {
            disk.Fill();
            disk.Leave(c.room);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        m_ui.boxes.clear();
        EXPECT_EQ(PrintKeepingTheOldFile(printer,
                                         [&view](QPrinter& to) {
                                             return view.Print(to) ? PrintEnd::Printed
                                                                   : PrintEnd::Failed;
                                         }),
                  c.printed);
        disk.Free();
        EXPECT_EQ(printer.outputFileName().toStdString(), pdf);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"print.pdf"});
        struct stat info {};
        ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        if (!c.printed) {
            EXPECT_EQ(ReadFileText(pdf), "the old PDF");
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>{"Can't print to the file " + pdf + " (" +
                                               std::strerror(ENOSPC) +
                                               "): the file as it was is kept, and nothing was "
                                               "printed to it."});
            continue;
        }
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(LineText(1999)), std::string::npos);
    }
}

TEST_F(ReportPrintTest, PrintsEveryLineUnderAPageHeader) {
    auto report = NewReport();
    report->SetTitle("Compare a.hex and b.hex");
    FillReport(*report, 150);
    CRprtView view(*report);
    const std::string pdf = FilePath("report.pdf");
    PrintToPdf(view, pdf, QPageSize(QPageSize::A4));
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty());
    for (uint32_t i : {0u, 1u, 74u, 149u})
        EXPECT_NE(text.find(LineText(i)), std::string::npos) << i;
    EXPECT_EQ(text.find(LineText(150)), std::string::npos);
    EXPECT_NE(text.find("Compare a.hex and b.hex"), std::string::npos);
    QPrinter measure(QPrinter::HighResolution);
    measure.setPageSize(QPageSize(QPageSize::A4));
    measure.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const int pages = view.PageCount(measure);
    ASSERT_GE(pages, 2);
    EXPECT_NE(text.find("Page " + std::to_string(pages)), std::string::npos);
    EXPECT_EQ(text.find("Page " + std::to_string(pages + 1)), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
}

TEST_F(ReportPrintTest, APageTooSmallForTheHeaderStillPrintsALineAPage) {
    auto report = NewReport();
    FillReport(*report, 3);
    CRprtView view(*report);
    const std::string pdf = FilePath("tiny.pdf");
    // Room for less than eight lines: one line a page.
    PrintToPdf(view, pdf, QPageSize(QSizeF(100, 40), QPageSize::Millimeter));
    const std::string text = PdfText(pdf);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
    for (uint32_t i : {0u, 1u, 2u})
        EXPECT_NE(text.find(LineText(i)), std::string::npos) << i;
}

} // namespace
