/*
 * Moves runs of bytes between an object buffer and plain memory, reporting when some could not be
 * had or kept. ReadBufferBytes loops over ReadChunk, which copies from the window in bulk where it
 * can and otherwise asks GetByte, while TakeFileBytes goes byte by byte to report definedness too.
 * CanTakeFileBytes runs ReadBufferBytes over the pages beforehand, and CanReadWhole decides
 * whether that pass is needed. GetByte gives a value even when a load fails, so both reads compare
 * the buffer's failure count with one taken at the start.
 */
#include "buffer/BufferBytes.h"

#include "buffer/BufferStrings.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Copies the bytes from address on that one window load holds (at least one); how many.
// unread is set when the pages could not be read.
uint64_t ReadChunk(CObjFile& buffer, uint64_t address, uint64_t left, uint8_t* out, bool& unread) {
    const auto at = static_cast<uint32_t>(address);
    CObjFileRead* reader = buffer.GetReader();
    if (!reader || !buffer.HasWindow()) {
        *out = buffer.GetByte(at);
        return 1;
    }
    const uint64_t window = buffer.GetWindowSize();
    if (CObjFileRead::IsWholeFileFormat(reader->GetFormat()) || buffer.IsResident()) {
        // The whole file sits in the window from 0; the rest of the space reads as outside.
        *out = buffer.GetByte(at);
        // Residence is asked again after GetByte: a buffer that is resident by then is copied in
        // bulk, any other goes on a byte at a time.
        if (!buffer.IsResident())
            return 1;
        if (address >= window) {
            std::memset(out, CObjFile::kOutsideByte, left);
            return left;
        }
        const uint64_t n = std::min(left, window - address);
        std::memcpy(out, buffer.GetData() + address, n);
        return n;
    }
    // A page at a time, so that a page the window cannot take is found at its own address.
    const uint64_t half = buffer.GetHalfSize();
    // The chunk ends at the next half boundary. With half 0x1000, window 0x2000, address 0x1234
    // and plenty left, n is 0xDCC and the next chunk starts at 0x2000.
    const uint64_t n = std::min({left, window - address % half, half - address % half});
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    const int state = reader->GetData(at, static_cast<uint32_t>(n), &data, &mask);
    if (state != READ_ERROR && state != READ_CANNOT_OPEN && data) {
        std::memcpy(out, data, n);
        return n;
    }
    // Pages the window could not take: the read stops here (its caller says so), without
    // trying them again byte by byte.
    unread = true;
    std::memset(out, CObjFile::kOutsideByte, n);
    return n;
}

} // namespace

bool ReadBufferBytes(CObjFile& buffer, uint32_t address, uint64_t count, uint8_t* out,
                     uint32_t* failedAt) {
    const uint64_t failures = buffer.GetLoadFailures();
    CObjFileRead* reader = buffer.GetReader();
    const bool held = reader && reader->HoldPageReadMessages(true);
    bool unread = false;
    uint64_t at = address;
    uint64_t failed = at;
    // The 64-bit sum lets end be 2^32 itself: from 0xFFFFFFF0 a count of 0x20 reads 0x10 bytes and
    // leaves the rest of out untouched.
    const uint64_t end = std::min<uint64_t>(at + count, uint64_t{1} << 32);
    while (at < end && !unread && buffer.GetLoadFailures() == failures) {
        // Noted before the chunk is read, because at has already moved past it when the loop sees
        // the failure.
        failed = at;
        const uint64_t n = ReadChunk(buffer, at, end - at, out, unread);
        at += n;
        out += n;
    }
    // Bytes are left over only after a failure. One in the last chunk leaves none, so the result
    // rests on unread and the count instead.
    if (at < end)
        std::memset(out, CObjFile::kOutsideByte, end - at);
    if (reader)
        reader->HoldPageReadMessages(held);
    const bool whole = !unread && buffer.GetLoadFailures() == failures;
    if (!whole && failedAt)
        *failedAt = static_cast<uint32_t>(failed);
    return whole;
}

std::string UnreadableText(const std::string& file, uint32_t address, const std::string& command,
                           const CObjFile* buffer) {
    const CObjFileRead* reader = buffer ? buffer->GetReader() : nullptr;
    if (reader && reader->IsVersionLost())
        return Format(LoadString(IDS_BLOCK_UNREADABLE_WHY).c_str(), file.c_str(), address,
                      command.c_str(), reader->GetPageFailure().c_str());
    return Format(LoadString(IDS_BLOCK_UNREADABLE).c_str(), file.c_str(), address, command.c_str());
}

bool StoreBufferBytes(CObjFile& buffer, uint32_t address, const uint8_t* bytes, uint64_t count,
                      uint32_t* stoppedAt) {
    for (uint64_t i = 0; i < count; ++i) {
        // The sum is cut to 32 bits, so the byte after 0xFFFFFFFF goes to address 0.
        const auto at = static_cast<uint32_t>(address + i);
        if (!buffer.SetByte(at, bytes[i], 1)) {
            if (stoppedAt)
                *stoppedAt = at;
            return false;
        }
    }
    return true;
}

CHeldPageMessages::CHeldPageMessages(CObjFile& buffer, Which which)
    : m_buffer(buffer), m_reads(which != Which::Writes),
      m_parses(which == Which::WritesReadsAndParses) {
    if (CObjFileRead* reader = buffer.GetReader()) {
        // What each hold returns is kept for the destructor to hand back, so that a holder inside
        // another does not end the outer one's hold.
        m_writesHeld = reader->HoldPageWriteMessages(true);
        if (m_reads)
            m_readsHeld = reader->HoldPageReadMessages(true);
        if (m_parses)
            m_parsesHeld = reader->HoldParseMessages(true);
    }
}

CHeldPageMessages::~CHeldPageMessages() {
    // The reader is fetched anew, so the buffer must outlive this object, though it may have no
    // reader by now.
    if (CObjFileRead* reader = m_buffer.GetReader()) {
        reader->HoldPageWriteMessages(m_writesHeld);
        if (m_reads)
            reader->HoldPageReadMessages(m_readsHeld);
        if (m_parses)
            reader->HoldParseMessages(m_parsesHeld);
    }
}

std::string NotKeptText(const std::string& command, uint32_t address, const std::string& why) {
    return Format(LoadString(IDS_BYTE_NOT_KEPT).c_str(), command.c_str(), address, why.c_str());
}

std::string NewWindowNotKeptText(const std::string& command, uint32_t address,
                                 const std::string& why) {
    return Format(LoadString(IDS_NEW_WINDOW_NOT_KEPT).c_str(), command.c_str(), address,
                  why.c_str());
}

bool TakeFileBytes(CObjFile& buffer, uint32_t address, uint32_t count, uint8_t* out,
                   uint8_t* defined, uint32_t* failedAt) {
    const uint64_t failures = buffer.GetLoadFailures();
    // The operation says once what it could not take, not a box for each page.
    const CHeldPageMessages held(buffer, CHeldPageMessages::Which::WritesAndReads);
    for (uint32_t i = 0; i < count; ++i) {
        int isDefined = 0;
        out[i] = buffer.GetByte(address + i, defined ? &isDefined : nullptr);
        // On failure out[i] already holds what GetByte returned, but defined[i] is not written.
        if (buffer.GetLoadFailures() != failures) {
            if (failedAt)
                *failedAt = address + i;
            return false;
        }
        if (defined)
            defined[i] = isDefined ? 1 : 0;
    }
    return true;
}

bool CanTakeFileBytes(CObjFile& buffer, uint32_t& failedAt, std::string& why) {
    CObjFileRead* reader = buffer.GetReader();
    if (!reader || !buffer.HasWindow() || buffer.IsResident() ||
        CObjFileRead::IsWholeFileFormat(reader->GetFormat()))
        return true;
    uint32_t low = 0, high = 0;
    const int state = reader->GetAddressRange(&low, &high);
    // Without a usable range there are no pages to go through, so only a failed load counts;
    // failedAt and why are not set on this path.
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !buffer.IsRangeValid())
        return !reader->IsLoadFailed();
    const CHeldPageMessages held(buffer);
    const uint64_t half = buffer.GetHalfSize();
    // The bytes are thrown away: reading them is what brings each page in.
    std::vector<uint8_t> scratch(half);
    const uint64_t last = high / half;
    for (uint64_t page = low / half;; ++page) {
        const uint64_t at = page * half;
        if (!reader->IsPageEmpty(static_cast<uint32_t>(page)) &&
            !ReadBufferBytes(buffer, static_cast<uint32_t>(at), half, scratch.data())) {
            // The first page may begin below the data: with half 0x1000 and low 0x1800, a failure
            // in page 1 is reported at 0x1800, not 0x1000.
            failedAt = static_cast<uint32_t>(std::max<uint64_t>(at, low));
            why = reader->IsLoadFailed() ? std::string() : reader->GetPageFailure();
            return false;
        }
        if (page == last)
            return true;
    }
}

bool CanReadWhole(CObjFile& buffer, uint32_t& failedAt, std::string& why) {
    CObjFileRead* reader = buffer.GetReader();
    // Either sign forces the full pass: a source no longer current, or a lost version even where
    // the source counts as current.
    if (!reader || !buffer.HasSource() || (reader->IsSourceCurrent() && !reader->IsVersionLost()))
        return true;
    return CanTakeFileBytes(buffer, failedAt, why);
}
