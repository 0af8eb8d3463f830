// The compare and merge dialogs' lists: data documents only, sorted by title; compare takes the
// upper selected one first, merge the one clicked first, whatever its place. The size of a
// merge, up to the whole address space.

#include "app/CompareFiles.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "view/CompareObjDlg.h"
#include "view/MergeDlg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns the documents the dialogs list. The dialogs and tests work with plain pointers, which stay
// valid while m_docs grows because the vector moves only the unique_ptrs, not the documents.
class CompareMergeDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    CObjDoc* Add(const std::string& title, int format) {
        auto doc = std::make_unique<CObjDoc>();
        doc->GetObjFile().Open(format, nullptr);
        doc->SetTitle(title);
        m_docs.push_back(std::move(doc));
        return m_docs.back().get();
    }
    // Gives the documents in the order they were added, so any sorting seen in a list is the
    // dialog's work.
    std::vector<CObjDoc*> Documents() const {
        std::vector<CObjDoc*> docs;
        for (const auto& d : m_docs)
            docs.push_back(d.get());
        return docs;
    }
    // The merge list after a click on entry index (a click toggles it).
    static void Click(CMergeDlg& dlg, size_t index) {
        // Comparing with (i == index) flips the clicked entry and copies the others: with only
        // entry 0 selected, a click on 1 passes {true, true, false}. The dialog gets the whole new
        // selection and must find out itself what changed.
        std::vector<bool> selected;
        for (size_t i = 0; i < dlg.Count(); ++i)
            selected.push_back(dlg.IsSelected(i) != (i == index));
        dlg.OnSelChange(selected);
    }

    CRecordingUi m_ui;
    std::vector<std::unique_ptr<CObjDoc>> m_docs;
};

// Of the six formats only Intel hex, binary and Motorola hex count as data here. A merge entry
// starts with a tab even when unselected, leaving room for its number.
TEST_F(CompareMergeDlgTest, OnlyDataDocumentsAreListedByTitle) {
    Add("zeta.hex", FORMAT_INTEL_HEX);
    Add("fuses.jed", FORMAT_JEDEC);
    Add("Alpha.bin", FORMAT_BINARY);
    Add("design.jam", FORMAT_JAM);
    Add("chip.pof", FORMAT_POF);
    Add("mid.s19", FORMAT_MOTOROLA_HEX);
    const CCompareObjDlg compare(Documents());
    ASSERT_EQ(compare.Count(), 3u);
    EXPECT_EQ(compare.Text(0), "Alpha.bin");
    EXPECT_EQ(compare.Text(1), "mid.s19");
    EXPECT_EQ(compare.Text(2), "zeta.hex");
    EXPECT_FALSE(compare.IsSelected(0));
    const CMergeDlg merge(Documents());
    ASSERT_EQ(merge.Count(), 3u);
    EXPECT_EQ(merge.Text(0), "\tAlpha.bin");
}

// b is added first, yet a comes out first because the sorted place decides. With exactly two
// documents, no selection is needed before OK.
TEST_F(CompareMergeDlgTest, CompareWithTwoDocumentsHasBothChosenTheUpperFirst) {
    CObjDoc* b = Add("b.bin", FORMAT_BINARY);
    CObjDoc* a = Add("a.bin", FORMAT_BINARY);
    CCompareObjDlg dlg(Documents());
    EXPECT_TRUE(dlg.IsSelected(0) && dlg.IsSelected(1));
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.GetFirst(), a);
    EXPECT_EQ(dlg.GetSecond(), b);
    EXPECT_TRUE(m_ui.boxes.empty());
}

// OK is tried with one entry selected and then with three, which accounts for the two equal
// messages. A refusal keeps the selection, so dropping entry 1 is enough to leave 0 and 2.
TEST_F(CompareMergeDlgTest, CompareRefusesAnythingButTwo) {
    Add("a.bin", FORMAT_BINARY);
    Add("b.bin", FORMAT_BINARY);
    Add("c.bin", FORMAT_BINARY);
    CCompareObjDlg dlg(Documents());
    EXPECT_FALSE(dlg.IsSelected(0));
    dlg.SetSelected(2, true);
    EXPECT_FALSE(dlg.OnOK());
    dlg.SetSelected(0, true);
    dlg.SetSelected(1, true);
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_ui.Errors(),
              (std::vector<std::string>(2, "You must select exactly 2 files to compare.")));
    dlg.SetSelected(1, false);
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.GetFirst(), m_docs[0].get());
    EXPECT_EQ(dlg.GetSecond(), m_docs[2].get());
}

// B is clicked before A and so gets number 0 and becomes the first file, although A stands above
// it in the list.
TEST_F(CompareMergeDlgTest, MergeNumbersTheEntriesInTheOrderTheyAreClicked) {
    CObjDoc* a = Add("A", FORMAT_BINARY);
    CObjDoc* b = Add("B", FORMAT_BINARY);
    Add("C", FORMAT_BINARY);
    CMergeDlg dlg(Documents());
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{"You must select exactly 2 files to merge."});
    Click(dlg, 1);
    Click(dlg, 0);
    EXPECT_EQ(dlg.Text(0), "1:\tA");
    EXPECT_EQ(dlg.Text(1), "0:\tB");
    EXPECT_EQ(dlg.Text(2), "\tC");
    // A third click is taken back.
    Click(dlg, 2);
    EXPECT_FALSE(dlg.IsSelected(2));
    EXPECT_EQ(dlg.SelectionsMade(), 2);
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.GetFirst(), b);
    EXPECT_EQ(dlg.GetSecond(), a);
}

// The numbers close up when an entry is dropped: with A as 0 and C as 1, dropping A makes C number
// 0, and the next click, on B, gets 1.
TEST_F(CompareMergeDlgTest, DroppingTheFirstMakesTheSecondTheFirst) {
    Add("A", FORMAT_BINARY);
    Add("B", FORMAT_BINARY);
    Add("C", FORMAT_BINARY);
    CMergeDlg dlg(Documents());
    Click(dlg, 0);
    Click(dlg, 2);
    Click(dlg, 0); // the "0:" entry dropped
    EXPECT_EQ(dlg.Text(0), "\tA");
    EXPECT_EQ(dlg.Text(2), "0:\tC");
    EXPECT_TRUE(dlg.IsSelected(2));
    EXPECT_EQ(dlg.SelectionsMade(), 1);
    Click(dlg, 1);
    EXPECT_EQ(dlg.Text(1), "1:\tB");
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.GetFirst(), m_docs[2].get());
    // Dropping the second leaves the first as it was; dropping that one leaves none.
    Click(dlg, 1);
    EXPECT_EQ(dlg.Text(2), "0:\tC");
    Click(dlg, 2);
    EXPECT_EQ(dlg.SelectionsMade(), 0);
    EXPECT_EQ(dlg.Text(2), "\tC");
}

// The larger highest address plus one, doubled, is the size: 0x1FF gives 0x200 * 2 = 0x400.
// 0x7FFFFFFF gives exactly 2^32, which no longer fits in 32 bits, and 0xFFFFFFFF would give 2^33
// but is held at 2^32. The larger file stands second in two rows, so looking at the first alone
// would fail.
TEST_F(CompareMergeDlgTest, AMergeIsTwiceTheLargerFileAndNeverPastTheAddressSpace) {
    struct Case {
        uint32_t firstHigh;
        uint32_t secondHigh;
        uint64_t size;
    };
    const Case cases[] = {
        {0x3, 0x3, 8},
        {0xFF, 0x1FF, 0x400},
        {0x7FFFFFFE, 0x0, 0xFFFFFFFE},
        {0x0, 0x7FFFFFFF, uint64_t{1} << 32},
        {0xFFFFFFFF, 0xFFFFFFFF, uint64_t{1} << 32},
    };
    for (const Case& c : cases) {
        CObjDoc* first = Add("first", FORMAT_BINARY);
        CObjDoc* second = Add("second", FORMAT_BINARY);
        for (auto [doc, high] : {std::pair{first, c.firstHigh}, {second, c.secondHigh}}) {
            doc->GetObjFile().GetReader()->SetReadState(READ_NO_SOURCE);
            // Only the range is set and no bytes are stored, so the test can use a file as large
            // as the address space.
            doc->GetObjFile().SetRange(0, high);
        }
        EXPECT_EQ(MergedSize(*first, *second), c.size) << c.firstHigh << " " << c.secondHigh;
    }
}

} // namespace
