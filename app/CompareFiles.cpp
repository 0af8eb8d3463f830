/*
 * Compares two object buffers into a report, or interleaves them into a third buffer. Both walks
 * start at address 0, take the highest address of each document from HighestAddress and read equal
 * chunks of both buffers into two vectors. The comparison stops at the end of the shorter buffer,
 * while the merge goes on to the end of the longer one. Addresses are counted in 64 bits, since a
 * full 32-bit space holds one byte more than 32 bits can count.
 */
#include "app/CompareFiles.h"

#include "app/RprtDoc.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/BufferBytes.h"
#include "view/ViewProgress.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t IDS_MERGE_SIZES_DIFFER = 125;
// Bytes of each buffer read at a time.
constexpr uint64_t kChunk = 0x100000;
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

// The highest address of a document's data; false when it has none to compare (a file that
// could not be read, or holds nothing).
bool HighestAddress(CObjDoc& document, uint32_t& high) {
    CObjFileRead* reader = document.GetObjFile().GetReader();
    uint32_t low = 0;
    if (!reader)
        return false;
    const int state = reader->GetAddressRange(&low, &high);
    // Without a reader the function has already returned and left high untouched, so callers set
    // it to 0 beforehand.
    return (state == READ_OPEN || state == READ_NO_SOURCE) && document.GetObjFile().IsRangeValid();
}

// The differing bytes of one chunk, as report lines.
std::string Differences(uint64_t address, const std::vector<uint8_t>& a,
                        const std::vector<uint8_t>& b, uint64_t count) {
    // A byte A0 against FF at address 1F gives the line "0000001F: A0 FF".
    std::string lines;
    for (uint64_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            lines += Format("%08X: %02X %02X\r\n", static_cast<uint32_t>(address + i), a[i], b[i]);
    return lines;
}

} // namespace

void CompareFiles(CObjDoc& first, CObjDoc& second, CRprtDoc& report, bool fromDevice,
                  IViewProgress* progress) {
    const std::string firstName = first.GetTitle() + (fromDevice ? " (File)" : "");
    const std::string secondName = second.GetTitle() + (fromDevice ? " (Device)" : "");
    // Every way out below, be it no data, a stop by the user or the normal end, has to pass
    // CloseAppend.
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
    // Only the range both buffers share is compared: highest addresses 1FFF and 0FFF give 1000 hex
    // bytes. The sum is made in 64 bits because FFFFFFFF + 1 would wrap to 0.
    const uint64_t count = uint64_t{std::min(firstHigh, secondHigh)} + 1;
    CProgressRun run(progress, "Compare Files", count);
    std::vector<uint8_t> a(std::min(kChunk, count));
    std::vector<uint8_t> b(a.size());
    for (uint64_t at = 0; at < count; at += kChunk) {
        if (!run.At(at)) {
            report.Append(Format("Comparison stopped at %08X\r\n", static_cast<uint32_t>(at)));
            report.CloseAppend();
            return;
        }
        // The last chunk may be short: a count of 180000 hex gives chunks of 100000 and 80000. The
        // vectors keep their full size and old bytes beyond n, so the steps below must stop at n.
        const uint64_t n = std::min(kChunk, count - at);
        ReadBufferBytes(first.GetObjFile(), static_cast<uint32_t>(at), n, a.data());
        ReadBufferBytes(second.GetObjFile(), static_cast<uint32_t>(at), n, b.data());
        // Equal chunks are passed over whole; only a differing one is searched byte by byte.
        if (std::memcmp(a.data(), b.data(), n) == 0)
            continue;
        differed = true;
        report.Append(Differences(at, a, b, n));
    }
    if (!differed)
        report.Append("No difference was found\r\n");
    report.CloseAppend();
}

uint64_t MergedSize(CObjDoc& first, CObjDoc& second) {
    uint32_t firstHigh = 0, secondHigh = 0;
    HighestAddress(first, firstHigh);
    HighestAddress(second, secondHigh);
    // Highest addresses 0FFF and 1FFF give 2 * 2000 = 4000 hex bytes. With FFFFFFFF the doubled
    // size would be 2^33 and is cut to 2^32.
    return std::min(2 * (uint64_t{std::max(firstHigh, secondHigh)} + 1), kAddressSpace);
}

void MergeFiles(CObjDoc& first, CObjDoc& second, CObjDoc& target, IViewProgress* progress) {
    uint32_t firstHigh = 0, secondHigh = 0;
    HighestAddress(first, firstHigh);
    HighestAddress(second, secondHigh);
    if (firstHigh != secondHigh)
        MessageBoxId(IDS_MERGE_SIZES_DIFFER, MsgButtons::Ok, MsgIcon::Exclamation);
    CWaitCursor wait;
    // Byte pairs that fit the target's 32-bit space.
    const uint64_t count =
        std::min<uint64_t>(uint64_t{std::max(firstHigh, secondHigh)} + 1, kAddressSpace / 2);
    CObjFile& out = target.GetObjFile();
    CProgressRun run(progress, "Merge Files", count);
    std::vector<uint8_t> a(std::min(kChunk, count));
    std::vector<uint8_t> b(a.size());
    // A stop by the user ends the loop and leaves the bytes merged so far in the target.
    for (uint64_t at = 0; at < count && run.At(at); at += kChunk) {
        const uint64_t n = std::min(kChunk, count - at);
        ReadBufferBytes(first.GetObjFile(), static_cast<uint32_t>(at), n, a.data());
        ReadBufferBytes(second.GetObjFile(), static_cast<uint32_t>(at), n, b.data());
        for (uint64_t i = 0; i < n; ++i) {
            // Byte 3 of the sources lands at 6 and 7. The limit on count keeps the last pair at
            // FFFFFFFE and FFFFFFFF, so the casts lose nothing.
            out.SetByte(static_cast<uint32_t>(2 * (at + i)), a[i], 1);
            out.SetByte(static_cast<uint32_t>(2 * (at + i) + 1), b[i], 1);
        }
    }
}
