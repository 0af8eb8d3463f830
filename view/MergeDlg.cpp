/*
 * Lets the user pick two documents in click order and numbers them in the list. List refills the
 * entries and forgets earlier picks, OnSelChange keeps the two indices, the count and the prefixes
 * in step, and OnOK turns the indices into documents. The indices refer to positions in the sorted
 * entries, so they hold only until the next List.
 */
#include "view/MergeDlg.h"

#include "buffer/ObjDoc.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/CompareObjDlg.h"

#include <algorithm>

namespace {
constexpr uint32_t IDS_MERGE_EXPLANATION = 3551;
constexpr uint32_t IDS_SELECT_TWO_TO_MERGE = 462;
const char* const kFirstMark = "0:";
const char* const kSecondMark = "1:";
} // namespace

std::string CMergeDlg::Explanation() { return LoadString(IDS_MERGE_EXPLANATION); }

void CMergeDlg::List(const std::vector<CObjDoc*>& documents) {
    m_entries.clear();
    for (CObjDoc* document : documents)
        if (CCompareObjDlg::IsListed(*document))
            m_entries.push_back({"", document->GetTitle(), document, false});
    // Case does not count, and the stable sort leaves equal titles in the order the documents came
    // in.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return ToLowerAscii(a.title) < ToLowerAscii(b.title);
    });
    m_firstIndex = m_secondIndex = -1;
    m_selections = 0;
}

void CMergeDlg::OnSelChange(size_t index, bool selected) {
    if (index >= m_entries.size())
        return;
    const int entry = static_cast<int>(index);
    m_entries[index].selected = selected;
    if (selected) {
        if (m_selections == 0) {
            m_firstIndex = entry;
            m_entries[index].prefix = kFirstMark;
            m_selections = 1;
        } else if (m_selections == 1) {
            m_secondIndex = entry;
            m_entries[index].prefix = kSecondMark;
            m_selections = 2;
        } else {
            // Only two files can be merged.
            m_entries[index].selected = false;
        }
        return;
    }
    // An entry without a number, such as a refused third one, can be deselected without touching
    // the two picks.
    if (entry != m_firstIndex && entry != m_secondIndex)
        return;
    m_entries[index].prefix.clear();
    if (m_selections == 1) {
        m_firstIndex = -1;
        m_selections = 0;
        return;
    }
    // Two were chosen and one is taken back: the other becomes the first.
    const int remaining = entry == m_firstIndex ? m_secondIndex : m_firstIndex;
    // With "0:" on entry 4 and "1:" on entry 2, taking back entry 4 makes entry 2 the first and
    // changes its mark to "0:".
    m_firstIndex = remaining;
    m_secondIndex = -1;
    m_entries[static_cast<size_t>(remaining)].prefix = kFirstMark;
    m_selections = 1;
}

bool CMergeDlg::OnOK() {
    // A count of 2 means both indices are set, so neither cast below sees -1.
    if (m_selections != 2) {
        ErrorBox(IDS_SELECT_TWO_TO_MERGE);
        return false;
    }
    m_first = m_entries[static_cast<size_t>(m_firstIndex)].document;
    m_second = m_entries[static_cast<size_t>(m_secondIndex)].document;
    return true;
}
