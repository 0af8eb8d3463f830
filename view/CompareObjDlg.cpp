/*
 * Builds the list of documents that can be compared, keeps a selection flag for each, and hands
 * out the chosen pair. List refills the entries and orders them by title, SetSelected changes one
 * flag, and OnOK turns the flags into the first and second document. The entries hold plain
 * pointers, so the documents must stay alive while the list and the chosen pair are in use.
 */
#include "view/CompareObjDlg.h"

#include "buffer/ObjDoc.h"
#include "formats/FormatTable.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint32_t IDS_COMPARE_EXPLANATION = 3547;
constexpr uint32_t IDS_SELECT_TWO_TO_COMPARE = 446;
} // namespace

bool CCompareObjDlg::IsListed(CObjDoc& document) {
    const int format = document.GetObjFile().GetReaderFormat();
    return !CFormatTable::IsWholeFile(format);
}

std::string CCompareObjDlg::Explanation() { return LoadString(IDS_COMPARE_EXPLANATION); }

void CCompareObjDlg::List(const std::vector<CObjDoc*>& documents) {
    m_entries.clear();
    for (CObjDoc* document : documents)
        if (IsListed(*document))
            m_entries.push_back({document->GetTitle(), document, false});
    // A sorted list, as the user reads it: case does not decide the order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return ToLowerAscii(a.text) < ToLowerAscii(b.text);
    });
    if (m_entries.size() == 2)
        for (Entry& entry : m_entries)
            entry.selected = true;
}

void CCompareObjDlg::SetSelected(size_t entry, bool selected) {
    if (entry < m_entries.size())
        m_entries[entry].selected = selected;
}

bool CCompareObjDlg::OnOK() {
    std::vector<CObjDoc*> chosen;
    // The walk follows list order, so the upper entry comes first in chosen whatever order the two
    // were selected in.
    for (const Entry& entry : m_entries)
        if (entry.selected)
            chosen.push_back(entry.document);
    // A refused OK leaves the pair of an earlier one untouched.
    if (chosen.size() != 2) {
        ErrorBox(IDS_SELECT_TWO_TO_COMPARE);
        return false;
    }
    m_first = chosen[0];
    m_second = chosen[1];
    return true;
}
