#include "app/CompareFiles.h"

#include "app/RprtDoc.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <string>

namespace {

// The highest address of a document's data; false when it has none to compare (a file that
// could not be read, or holds nothing).
bool HighestAddress(CObjDoc& document, uint32_t& high) {
    CObjFileRead* reader = document.GetObjFile().GetReader();
    uint32_t low = 0;
    if (!reader)
        return false;
    const int state = reader->GetAddressRange(&low, &high);
    return (state == READ_OPEN || state == READ_NO_SOURCE) && document.GetObjFile().IsRangeValid();
}

} // namespace

void CompareFiles(CObjDoc& first, CObjDoc& second, CRprtDoc& report, bool fromDevice) {
    const std::string firstName = first.GetTitle() + (fromDevice ? " (File)" : "");
    const std::string secondName = second.GetTitle() + (fromDevice ? " (Device)" : "");
    report.OpenForAppend();
    report.Append(Format("Compare %s and %s\r\n", firstName.c_str(), secondName.c_str()));
    report.Append(std::string(48, '_') + "\r\n\r\n");
    uint32_t firstHigh = 0;
    uint32_t secondHigh = 0;
    const bool firstHas = HighestAddress(first, firstHigh);
    const bool secondHas = HighestAddress(second, secondHigh);
    if (!firstHas || !secondHas) {
        // Without a range there is nothing to walk: say which file holds no data.
        for (const auto& [has, name] : {std::pair{firstHas, &firstName}, {secondHas, &secondName}})
            if (!has)
                report.Append(Format("%s holds no data to compare\r\n", name->c_str()));
        report.CloseAppend();
        return;
    }
    if (firstHigh != secondHigh)
        report.Append(
            Format("Files are different sizes:\r\n%s has hex addresses 00000000 - %08X\r\n"
                   "%s has hex addresses 00000000 - %08X\r\n\r\n",
                   firstName.c_str(), firstHigh, secondName.c_str(), secondHigh));
    CWaitCursor wait;
    bool differed = false;
    const uint64_t last = std::min(firstHigh, secondHigh);
    CObjFile& a = first.GetObjFile();
    CObjFile& b = second.GetObjFile();
    for (uint64_t address = 0; address <= last; ++address) {
        const uint8_t x = a.GetByte(static_cast<uint32_t>(address));
        const uint8_t y = b.GetByte(static_cast<uint32_t>(address));
        if (x != y) {
            differed = true;
            report.Append(Format("%08X: %02X %02X\r\n", static_cast<uint32_t>(address), x, y));
        }
    }
    if (!differed)
        report.Append("No difference was found\r\n");
    report.CloseAppend();
}
