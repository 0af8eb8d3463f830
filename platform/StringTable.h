#pragma once
// The string table: every user-visible text by number. The built-in table is compiled from
// resources/strings.txt; an optional "qelloc.txt" in the data folder replaces entries.
// File format: one entry a line, the number, a tab, the text, with the escapes
// \r \n \t and \\ in the text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CStringTable {
public:
    // Parses a table text into entries; returns 0 on success, else the 1-based line number of
    // the first malformed line (entries before it are kept).
    static int Parse(std::string_view text, std::map<uint32_t, std::string>& entries);

    // The built-in table, then qelloc.txt from the data folder over it.
    void Load();
    // Adds or replaces entries from a table text; returns Parse's result.
    int Merge(std::string_view text);
    // The text of an entry; the empty text when there is none.
    const std::string& Get(uint32_t id) const;
    bool Has(uint32_t id) const { return m_entries.count(id) != 0; }
    size_t Size() const { return m_entries.size(); }

private:
    std::map<uint32_t, std::string> m_entries;
};

// The program's table, loaded on first use.
CStringTable& StringTable();
// Loads the table again (after the data folder or qelloc.txt changed).
void ReloadStringTable();
// The text of a string-table entry, empty when it does not exist.
std::string LoadString(uint32_t id);
