/*
 * Loads a JAM program as raw bytes, marks them defined and describes the file by its notes and CRC
 * result. ParsePages does the loading and, when a description is being composed, passes the loaded
 * text to ListNotes and ReportCrc. The line queries load the file on demand and then scan the
 * buffer for line feeds at each call, keeping no index.
 */
#include "formats/JamFileRead.h"

#include "buffer/ObjFile.h"
#include "jtag/JamNotes.h"

#include <cstdio>
#include <string>

namespace {
enum : uint32_t {
    IDS_INFORMATION_HEADING = 7003,
    IDS_JAM_FILE_INFORMATION = 7004,
};
constexpr int kReadWarning = 2;
constexpr size_t kNoteValueLength = 256;
} // namespace

CJamFileRead::CJamFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_JAM);
}

int CJamFileRead::ParsePages(int, int) {
    CObjFile* buffer = GetBuffer();
    const uint64_t length = GetLength();
    const bool composing = StartComposing();
    if (composing) {
        buffer->AppendDescription(IDS_INFORMATION_HEADING);
        buffer->AppendDescription(IDS_JAM_FILE_INFORMATION);
        buffer->AppendDescriptionText("\r\n\r\n");
    }
    // Tested before the window is touched, since the whole file must fit in it at once.
    if (length > buffer->GetWindowSize())
        return PARSE_TOO_BIG;
    SeekTo(0);
    ClearInput();
    // The loop below only sets mask bits, so bits of an earlier load must be gone first.
    ClearMask();
    uint8_t* window = GetDataBuffer();
    const size_t read = ReadBlock(window, static_cast<size_t>(length));
    uint8_t* mask = GetMaskBuffer();
    // Only bytes really read are marked, lowest bit first: byte 10 sets bit 2 of mask[1].
    for (size_t k = 0; k < read; ++k)
        mask[k / 8] = static_cast<uint8_t>(mask[k / 8] | (1u << (k % 8)));
    // The range's upper end is inclusive; for an empty file read - 1 would wrap round to a huge
    // address.
    if (!IsRangeKnown() && read != 0)
        buffer->IncludeRange(0, static_cast<uint32_t>(read - 1));
    SetInfoComposed(1);
    if (composing) {
        const char* text = reinterpret_cast<const char*>(window);
        ListNotes(text, static_cast<int32_t>(read));
        ReportCrc(text, static_cast<int32_t>(read));
    }
    return PARSE_OK;
}

void CJamFileRead::ListNotes(const char* text, int32_t length) {
    int32_t position = 0;
    std::string key, value;
    // position carries the scan from one note to the next; any nonzero status ends the list
    // without being reported.
    while (JamGetNote(text, length, &position, key, value, kNoteValueLength) == 0)
        GetBuffer()->AppendDescriptionText((key + " = " + value + "\r\n").c_str());
}

void CJamFileRead::ReportCrc(const char* text, int32_t length) {
    uint16_t expected = 0, actual = 0;
    const int status = JamCheckCrc(text, length, &expected, &actual);
    char line[80];
    // Status 9 is a mismatch and 4 a program that states no CRC; both still give an actual value
    // to print. Even a missing CRC therefore raises the warning below.
    if (status == 0)
        std::snprintf(line, sizeof line, "CRC matched: CRC value = %04X\r\n", actual);
    else if (status == 9)
        std::snprintf(line, sizeof line, "CRC mismatch: expected %04X, actual %04X\r\n", expected,
                      actual);
    else if (status == 4)
        std::snprintf(line, sizeof line, "Expected CRC not found, actual CRC value = %04X\r\n",
                      actual);
    else
        std::snprintf(line, sizeof line, "CRC function returned error code %d\r\n", status);
    GetBuffer()->AppendDescriptionText(line);
    // A CRC problem does not stop the load: the views are marked and the warning sounds.
    if (status != 0)
        ReportResult(kReadWarning);
}

void CJamFileRead::ParseIfNeeded() {
    if (!IsRangeKnown())
        LoadWholeFile();
}

int CJamFileRead::GetLineCount() {
    ParseIfNeeded();
    CObjFile* buffer = GetBuffer();
    if (!buffer->GetData() || buffer->GetHighAddress() < buffer->GetLowAddress())
        return 0;
    const uint8_t* data = buffer->GetData();
    const uint32_t high = buffer->GetHighAddress();
    int lines = 0;
    for (uint32_t k = 0; k <= high; ++k)
        lines += data[k] == '\n';
    // A last line without a line feed still counts: "a\nb" and "a\nb\n" both have 2 lines.
    return lines + (data[high] != '\n');
}

int CJamFileRead::GetLineOffset(int n) {
    ParseIfNeeded();
    CObjFile* buffer = GetBuffer();
    const uint32_t high = buffer->GetHighAddress();
    if (n <= 0)
        return 0;
    const uint8_t* data = buffer->GetData();
    int line = 0;
    for (uint32_t k = 0; data && k <= high; ++k)
        if (data[k] == '\n' && ++line == n)
            return k < high ? static_cast<int>(k + 1) : static_cast<int>(high + 1);
    return static_cast<int>(high + 1);
}
