/*
 * Derives each list from the flag bits of the format table's rows. A list is collected on its
 * first use and then kept, so later calls only hand out a view of it. The index helpers work on
 * any such view and turn codes into dialog items and back.
 */
#include "buffer/FormatLists.h"

#include "buffer/FileParams.h"
#include "formats/FormatTable.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <vector>

namespace {

// The codes of the rows a list offers, in the table's order.
std::vector<int> Members(unsigned list) {
    std::vector<int> codes;
    for (const FormatRow& row : CFormatTable::Rows())
        if (row.lists & list)
            codes.push_back(row.code);
    return codes;
}

template <unsigned List> std::span<const int> ListOf() {
    // Each list bit gets its own static vector, which has to outlive the call because the span
    // only points into it.
    static const std::vector<int> codes = Members(List);
    return codes;
}

} // namespace

namespace FormatLists {

std::span<const int> DefaultFormats() { return ListOf<LIST_DEFAULT>(); }
std::span<const int> ObjectFormats() { return ListOf<LIST_OBJECT>(); }
std::span<const int> SaveFormats() { return ListOf<LIST_SAVE>(); }
std::span<const int> OtherExtensionFormats() { return ListOf<LIST_OTHER_EXTENSION>(); }
std::span<const int> NewFileFormats() { return ListOf<LIST_NEW_FILE>(); }

int IndexOf(std::span<const int> list, int code) {
    auto it = std::find(list.begin(), list.end(), code);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int ItemOf(std::span<const int> list, int code) { return std::max(IndexOf(list, code), 0); }

int CodeAt(std::span<const int> list, int index) {
    // The fallback reads the first element, so the list must not be empty.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : list.front();
}

std::string Name(int code) { return LoadString(CFileParams::GetFormatNameId(code)); }

} // namespace FormatLists
