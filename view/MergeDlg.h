#pragma once
// "Merge Object Windows": the open data files, sorted by title; the user clicks two of them in
// the order their bytes are to alternate in the merged file, and the list numbers them "0:" and
// "1:" as they are clicked.

#include <cstdint>
#include <string>
#include <vector>

class CObjDoc;

class CMergeDlg {
public:
    struct Entry {
        std::string prefix; // "0:", "1:" or empty
        std::string title;
        CObjDoc* document;
        bool selected;
    };

    static std::string Explanation();

    void List(const std::vector<CObjDoc*>& documents);
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The entry's selection was toggled by a click: the numbering follows; a third entry
    // cannot be chosen and is deselected again.
    void OnSelChange(size_t entry, bool selected);

    // OK: with two entries chosen, the one clicked first becomes the first document; otherwise
    // message 462 and false.
    bool OnOK();
    CObjDoc* GetFirst() const { return m_first; }
    CObjDoc* GetSecond() const { return m_second; }

private:
    std::vector<Entry> m_entries;
    // The entries clicked first and second; -1 for none.
    int m_firstIndex = -1;
    int m_secondIndex = -1;
    int m_selections = 0;
    CObjDoc* m_first = nullptr;
    CObjDoc* m_second = nullptr;
};
