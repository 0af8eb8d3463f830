#pragma once
// The format lists of the settings dialogs, each in the order its dialog shows it. A list
// item shows the format's name (CFileParams::GetFormatNameId); a code that is not in a list
// selects its first item. A list holds the formats whose rows offer them in it
// (formats/FormatTable.h), in the rows' order.

#include <span>
#include <string>

namespace FormatLists {

// "Default File Settings": By Extension, then the object formats but the POF variants.
std::span<const int> DefaultFormats();
// The 19 object formats of the format table: the open page, Add Extension and the colours.
std::span<const int> ObjectFormats();
// The save page: the object formats without Holtek OTP, which is saved as Intel hex.
std::span<const int> SaveFormats();
// The format of files whose extension is in no list ("DefOpen").
std::span<const int> OtherExtensionFormats();
// The format of files created by Read and Upload ("NewFiles"): as above without Holtek OTP.
std::span<const int> NewFileFormats();

// The item of a code; -1 when the list does not hold it.
int IndexOf(std::span<const int> list, int code);
// The item of a code; 0, the first item, when the list does not hold it.
int ItemOf(std::span<const int> list, int code);
// The code of an item; the first item's for an index outside the list.
int CodeAt(std::span<const int> list, int index);
// The name a list shows for a format.
std::string Name(int code);

} // namespace FormatLists
