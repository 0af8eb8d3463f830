/*
 * Translates between file addresses and buffer addresses under the reader's offset and byte
 * select, and writes the closing notes of the file information. WidenRange and IncludeByte grow
 * the range during a parse, and the diagnostics that EndParse starts then judge the range that
 * resulted. WantedFileSpan works the other way, from the window in the buffer back to the file
 * addresses that can fill it.
 */
#include "formats/FormatRules.h"

#include "buffer/ObjFile.h"

#include <algorithm>
#include <string>

int CFormatRules::WidenRange(CObjFileRead& reader, uint64_t start, uint64_t end) {
    if (end > kAddressSpace)
        return reader.PastAddressSpace(start);
    // Noted before the return below, so data under the offset, or met while the range is known, is
    // still recorded.
    if (end > start)
        reader.NoteDataAt(start);
    uint64_t offset = reader.GetFileAddress();
    if (reader.IsRangeKnown() || end <= offset)
        return PARSE_OK;
    uint64_t n = end - offset;
    uint64_t size = n;
    // Positions count from the offset: n = 5 holds two odd ones (1 and 3) and three even ones (0,
    // 2 and 4).
    if (reader.GetByteSelect() == BYTESEL_ODD)
        size = n / 2;
    else if (reader.GetByteSelect() == BYTESEL_EVEN)
        size = n / 2 + n % 2;
    // A single byte under the odd select gives size 0, and size - 1 would wrap to a huge range.
    if (size > 0)
        reader.GetBuffer()->IncludeRange(0, static_cast<uint32_t>(size - 1));
    return PARSE_OK;
}

int64_t CFormatRules::BufferAddress(const CObjFileRead& reader, uint64_t fileAddress) {
    uint64_t offset = reader.GetFileAddress();
    if (fileAddress < offset || fileAddress >= kAddressSpace)
        return -1;
    uint64_t relative = fileAddress - offset;
    // Parity is relative to the offset, not to the file address: with offset 0x101, the byte at
    // 0x102 has relative address 1, so the odd select puts it at 0 and the even select drops it.
    switch (reader.GetByteSelect()) {
    case BYTESEL_ODD: return relative % 2 == 1 ? static_cast<int64_t>(relative / 2) : -1;
    case BYTESEL_EVEN: return relative % 2 == 0 ? static_cast<int64_t>(relative / 2) : -1;
    default: return static_cast<int64_t>(relative);
    }
}

void CFormatRules::IncludeByte(CObjFileRead& reader, uint64_t fileAddress) {
    if (reader.IsRangeKnown())
        return;
    int64_t address = BufferAddress(reader, fileAddress);
    if (address >= 0)
        reader.GetBuffer()->IncludeRange(0, static_cast<uint32_t>(address));
}

int CFormatRules::CloseDiagnostics(CObjFileRead& reader) {
    CObjFile* buffer = reader.GetBuffer();
    if (!reader.GetRecordsFound()) {
        buffer->AppendDescription(IDS_INFO_NO_RECORD);
        reader.ReportResult(2);
    } else {
        RangeWarning(reader);
    }
    return buffer->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
}

void CFormatRules::RangeWarning(CObjFileRead& reader) {
    CObjFile* buffer = reader.GetBuffer();
    if (!buffer->IsRangeValid()) {
        buffer->AppendDescription(IDS_INFO_NOTHING_IN_RANGE);
        // A byte select or polarity other than 0 is enough for this warning; no check is made that
        // bytes were really lost.
        reader.ReportResult(2);
    } else if (reader.GetByteSelect() != 0 || reader.GetPolarity() != 0 ||
               reader.OffsetHidesData()) {
        buffer->AppendDescription(IDS_INFO_SETTINGS_HIDE_PART);
        reader.ReportResult(2);
    }
}

void CFormatRules::AppendStartOfFile(CObjFileRead& reader, int chars, bool expandTabs) {
    CObjFile* buffer = reader.GetBuffer();
    buffer->AppendDescription(IDS_INFO_START_AS_TEXT);
    // This moves the reading position, so the excerpt has to wait until the records are parsed.
    reader.SeekTo(0);
    std::string start;
    // With tabs expanded the excerpt is cut by what it shows, so a last tab can pass the
    // limit by three blanks.
    for (int i = 0; expandTabs ? start.size() < size_t(chars) : i < chars; ++i) {
        int c = reader.ReadChar();
        if (c <= 0)
            break;
        if (c == '\t' && expandTabs)
            start += "    ";
        else
            start += static_cast<char>(c);
    }
    buffer->AppendDescriptionText(start.c_str());
    buffer->AppendDescriptionText("...\r\n");
}

int CFormatRules::EndParse(CObjFileRead& reader, bool compose, bool expandTabs) {
    int result = PARSE_OK;
    if (compose) {
        result = CloseDiagnostics(reader);
        AppendStartOfFile(reader, kStartOfFileChars, expandTabs);
    }
    // Set even when compose is false, but callers must not come here after a failed parse.
    reader.SetInfoComposed(1);
    return result;
}

bool CFormatRules::WantedFileSpan(const CObjFileRead& reader, bool wantFirst, bool wantSecond,
                                  uint64_t& lo, uint64_t& hi) {
    if (!wantFirst && !wantSecond)
        return false;
    if (reader.IsCollecting()) {
        // The one pass that produces every page wants every byte.
        lo = 0;
        hi = kAddressSpace - 1;
        return true;
    }
    uint64_t half = reader.GetBuffer()->GetHalfSize();
    // When only the second half is wanted, the span starts half a window higher.
    uint64_t start = reader.GetWindowBase() + (wantFirst ? 0 : half);
    uint64_t length = wantFirst && wantSecond ? 2 * half : half;
    // Selecting odd or even bytes makes each buffer address stand for two file addresses: start
    // 0x100 with offset 0 gives lo = 0x200.
    uint64_t scale =
        reader.GetByteSelect() == BYTESEL_ODD || reader.GetByteSelect() == BYTESEL_EVEN ? 2 : 1;
    lo = start * scale + reader.GetFileAddress();
    // Capping before the subtraction keeps hi at 0xFFFFFFFF or below.
    hi = std::min((start + length) * scale + reader.GetFileAddress() + 1, kAddressSpace) - 1;
    return true;
}
