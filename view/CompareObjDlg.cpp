#include "view/CompareObjDlg.h"

#include "platform/StringTable.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_COMPARE_EXPLANATION = 3547;
constexpr uint32_t IDS_SELECT_TWO_TO_COMPARE = 446;
} // namespace

CCompareObjDlg::CCompareObjDlg(const std::vector<CObjDoc*>& documents)
    : m_entries(DataDocuments(documents)), m_selected(m_entries.size(), m_entries.size() == 2) {}

std::string CCompareObjDlg::Explanation() { return LoadString(IDS_COMPARE_EXPLANATION); }

bool CCompareObjDlg::OnOK() {
    std::vector<CObjDoc*> chosen;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_selected[i])
            chosen.push_back(m_entries[i].document);
    if (chosen.size() != 2) {
        ErrorBox(IDS_SELECT_TWO_TO_COMPARE);
        return false;
    }
    m_first = chosen[0];
    m_second = chosen[1];
    return true;
}
