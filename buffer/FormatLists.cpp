#include "buffer/FormatLists.h"

#include "buffer/FileParams.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {
constexpr int kDefaultFormats[] = {2,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   13, 14, 15, 16, 17, 18, 19, 20, 23, 26};
constexpr int kObjectFormats[] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 23, 26};
constexpr int kSaveFormats[] = {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 26};
constexpr int kOtherExtensionFormats[] = {4,  5,  6,  7,  8,  11, 12, 13,
                                          14, 15, 16, 17, 18, 19, 20, 26};
constexpr int kNewFileFormats[] = {4, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 26};
} // namespace

namespace FormatLists {

std::span<const int> DefaultFormats() { return kDefaultFormats; }
std::span<const int> ObjectFormats() { return kObjectFormats; }
std::span<const int> SaveFormats() { return kSaveFormats; }
std::span<const int> OtherExtensionFormats() { return kOtherExtensionFormats; }
std::span<const int> NewFileFormats() { return kNewFileFormats; }

int IndexOf(std::span<const int> list, int code) {
    auto it = std::find(list.begin(), list.end(), code);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int ItemOf(std::span<const int> list, int code) { return std::max(IndexOf(list, code), 0); }

int CodeAt(std::span<const int> list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : list.front();
}

std::string Name(int code) { return LoadString(CFileParams::GetFormatNameId(code)); }

} // namespace FormatLists
