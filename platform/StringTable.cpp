/*
 * Keeps the program's texts in a map from number to text, filled first from the built-in table and
 * then from an optional file, whose entries replace those with the same number. Parse cuts a text
 * into lines, and ParseLine checks each number and unescapes what follows it. One shared table is
 * made on first use and serves every later lookup.
 */
#include "platform/StringTable.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"

#include <memory>
#include <optional>

extern const char kBuiltinStrings[];
extern const std::size_t kBuiltinStringsSize;

namespace {

// Fails on an unknown escape or a backslash that ends the text. What was decoded by then stays in
// out, so ParseLine decodes into a string of its own and stores it only on success.
bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == in.size())
            return false;
        switch (in[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

bool ParseLine(std::string_view line, std::map<uint32_t, std::string>& entries) {
    size_t tab = line.find('\t');
    // One to ten digits are enough for 4294967295, and the bound keeps the 64-bit sum below from
    // overflowing before its range check.
    if (tab == 0 || tab == std::string_view::npos || tab > 10)
        return false;
    uint64_t id = 0;
    for (char c : line.substr(0, tab)) {
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + static_cast<uint64_t>(c - '0');
    }
    if (id > 0xFFFFFFFFu)
        return false;
    std::string text;
    if (!Unescape(line.substr(tab + 1), text))
        return false;
    entries[static_cast<uint32_t>(id)] = std::move(text);
    return true;
}

std::unique_ptr<CStringTable> g_table;

} // namespace

int CStringTable::Parse(std::string_view text, std::map<uint32_t, std::string>& entries) {
    int lineNo = 0;
    while (!text.empty()) {
        // Blank lines count too, so the number returned is the line's place in the whole text.
        ++lineNo;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!ParseLine(line, entries))
            return lineNo;
    }
    return 0;
}

int CStringTable::Merge(std::string_view text) { return Parse(text, m_entries); }

void CStringTable::Load() {
    m_entries.clear();
    Merge(std::string_view(kBuiltinStrings, kBuiltinStringsSize));
    // Read whole or not at all: a part would mix its texts with the built-in ones. A missing or
    // unreadable file leaves the built-in text.
    if (const std::optional<std::string> text = ReadRegularFile(GetProgramFolder() + "qelloc.txt"))
        // A malformed line ends the override there; the built-in text stands for the rest.
        Merge(*text);
}

const std::string& CStringTable::Get(uint32_t id) const {
    static const std::string empty;
    auto it = m_entries.find(id);
    return it == m_entries.end() ? empty : it->second;
}

CStringTable& StringTable() {
    if (!g_table) {
        g_table = std::make_unique<CStringTable>();
        g_table->Load();
    }
    return *g_table;
}

void ReloadStringTable() {
    // The old table goes first: a reference to it, or to a text held in it, must not be used after
    // a reload.
    g_table.reset();
    StringTable();
}

std::string LoadString(uint32_t id) { return StringTable().Get(id); }
