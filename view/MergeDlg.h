#pragma once
// The merge dialog ("Merge Object Windows"): two of the open data documents, in the order the
// user clicks them, since the merge takes its bytes alternately from the first and the second.
// The entry clicked first reads "0:", the second "1:"; a third stays unselected. The Qt window
// is CMergeWindow (view/ui/).

#include "view/DocumentList.h"

#include <string>
#include <vector>

class CMergeDlg {
public:
    explicit CMergeDlg(const std::vector<CObjDoc*>& documents);

    static std::string Caption() { return "Merge Object Windows"; }
    static std::string Explanation();

    size_t Count() const { return m_entries.size(); }
    // A tab, then the title; the numbered entries begin "0:" or "1:".
    std::string Text(size_t index) const;
    bool IsSelected(size_t index) const { return m_selected[index]; }
    int SelectionsMade() const { return m_made; }

    // The list's selection changed to this one (an entry clicked on or off): the numbering
    // follows it, and a third entry is deselected again (read IsSelected afterwards).
    void OnSelChange(const std::vector<bool>& selected);

    // OK: with exactly two entries selected, the first clicked becomes the first document;
    // otherwise message 462 and the dialog stays open (false).
    bool OnOK();
    CObjDoc* GetFirst() const { return m_first; }
    CObjDoc* GetSecond() const { return m_second; }

private:
    std::vector<ListedDocument> m_entries;
    std::vector<bool> m_selected;
    int m_made = 0;
    // List positions of the entries clicked first and second.
    size_t m_firstIndex = 0;
    size_t m_secondIndex = 0;
    CObjDoc* m_first = nullptr;
    CObjDoc* m_second = nullptr;
};
