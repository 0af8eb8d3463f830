#pragma once
// The compare dialog ("Compare Object Windows"): two of the open data documents to compare.
// With exactly two listed, both start selected; OK takes the upper one as the first. The Qt
// window is CCompareObjWindow (view/ui/).

#include "view/DocumentList.h"

#include <string>
#include <vector>

class CCompareObjDlg {
public:
    explicit CCompareObjDlg(const std::vector<CObjDoc*>& documents);

    static std::string Caption() { return "Compare Object Windows"; }
    static std::string Explanation();

    size_t Count() const { return m_entries.size(); }
    const std::string& Text(size_t index) const { return m_entries[index].title; }
    bool IsSelected(size_t index) const { return m_selected[index]; }
    void SetSelected(size_t index, bool selected) { m_selected[index] = selected; }

    // OK: with exactly two entries selected, the upper becomes the first document; otherwise
    // message 446 and the dialog stays open (false).
    bool OnOK();
    CObjDoc* GetFirst() const { return m_first; }
    CObjDoc* GetSecond() const { return m_second; }

private:
    std::vector<ListedDocument> m_entries;
    std::vector<bool> m_selected;
    CObjDoc* m_first = nullptr;
    CObjDoc* m_second = nullptr;
};
