#pragma once
// "Compare Object Windows": the open data files, sorted by title, of which the user selects
// exactly two; the upper one is compared against the lower one. Fuse maps, POF and JAM/STAPL
// files are not listed.

#include <cstdint>
#include <string>
#include <vector>

class CObjDoc;

class CCompareObjDlg {
public:
    struct Entry {
        std::string text;
        CObjDoc* document;
        bool selected;
    };

    // Whether a document is a data file that the compare and merge dialogs list.
    static bool IsListed(CObjDoc& document);
    static std::string Explanation();

    // Lists the data files of the documents; with exactly two, both are selected at once.
    void List(const std::vector<CObjDoc*>& documents);
    const std::vector<Entry>& Entries() const { return m_entries; }
    void SetSelected(size_t entry, bool selected);

    // OK: with exactly two entries selected, the upper becomes the first document and the
    // other the second; otherwise message 446 and false.
    bool OnOK();
    CObjDoc* GetFirst() const { return m_first; }
    CObjDoc* GetSecond() const { return m_second; }

private:
    std::vector<Entry> m_entries;
    CObjDoc* m_first = nullptr;
    CObjDoc* m_second = nullptr;
};
