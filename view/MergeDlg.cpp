#include "view/MergeDlg.h"

#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint32_t IDS_MERGE_EXPLANATION = 3551;
constexpr uint32_t IDS_SELECT_TWO_TO_MERGE = 462;
} // namespace

CMergeDlg::CMergeDlg(const std::vector<CObjDoc*>& documents)
    : m_entries(DataDocuments(documents)), m_selected(m_entries.size(), false) {}

std::string CMergeDlg::Explanation() { return LoadString(IDS_MERGE_EXPLANATION); }

std::string CMergeDlg::Text(size_t index) const {
    std::string prefix;
    if (m_made >= 1 && index == m_firstIndex)
        prefix = "0:";
    else if (m_made == 2 && index == m_secondIndex)
        prefix = "1:";
    return prefix + "\t" + m_entries[index].title;
}

void CMergeDlg::OnSelChange(const std::vector<bool>& selected) {
    const size_t n = std::min(selected.size(), m_entries.size());
    std::vector<size_t> chosen;
    for (size_t i = 0; i < n; ++i)
        if (selected[i])
            chosen.push_back(i);
    std::fill(m_selected.begin(), m_selected.end(), false);
    for (size_t i : chosen)
        m_selected[i] = true;
    const auto count = static_cast<int>(chosen.size());
    if (count > m_made) {
        auto added = std::find_if(chosen.begin(), chosen.end(),
                                  [this](size_t i) { return m_made == 0 || i != m_firstIndex; });
        if (m_made == 0) {
            m_firstIndex = *added;
            m_made = 1;
        } else if (m_made == 1) {
            m_secondIndex = *added;
            m_made = 2;
        }
        // Only the numbered entries stay chosen: a third click is taken back.
        for (size_t i : chosen)
            if (i != m_firstIndex && !(m_made == 2 && i == m_secondIndex))
                m_selected[i] = false;
    } else if (count < m_made) {
        if (m_made == 1) {
            m_made = 0;
        } else {
            if (!m_selected[m_firstIndex])
                m_firstIndex = m_secondIndex;
            m_selected[m_firstIndex] = true;
            m_made = 1;
        }
    }
}

bool CMergeDlg::OnOK() {
    if (std::count(m_selected.begin(), m_selected.end(), true) != 2 || m_made != 2) {
        ErrorBox(IDS_SELECT_TWO_TO_MERGE);
        return false;
    }
    m_first = m_entries[m_firstIndex].document;
    m_second = m_entries[m_secondIndex].document;
    return true;
}
