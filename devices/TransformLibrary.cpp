/*
 * Finds one typed sub-record of a numbered entry and leaves the record's stream at the start of
 * its body, ready for the Read calls. A lookup opens the file and checks its version, moves on to
 * a continuation file when the number lies beyond the first, then goes from directory slot to
 * entry to sub-record header. Failures on the way are shown to the user before Failed is returned,
 * so callers need no message of their own for them.
 */
#include "devices/TransformLibrary.h"

#include "platform/DataFileFailure.h"
#include "platform/Folders.h"
#include "platform/UiServices.h"

namespace {

// The directory has one slot per number; slot 0 is the file header.
constexpr uint32_t kSlotSize = 4;

bool OpenFile(std::unique_ptr<CBinInStream>& stream, const std::string& path) {
    stream = std::make_unique<CBinInStream>(path);
    if (!stream->is_open() || stream->fail()) {
        ShowDataFileUnopened(path, stream->LastError());
        return false;
    }
    return true;
}

XformLookup BadFile(const std::string& path, const CBinInStream& stream) {
    ShowDataFileUnusable(path, stream.LastError(), IDS_INCORRECT_VERSION);
    return XformLookup::Failed;
}

} // namespace

// The end of the stream reads as 0, just like a real zero byte; only Failed() tells the two apart.
uint8_t CXformRecord::ReadByte() {
    int c = m_stream->GetByte();
    return c < 0 ? 0 : static_cast<uint8_t>(c);
}

uint16_t CXformRecord::ReadWord() { return m_stream->GetWordLE(); }

uint32_t CXformRecord::ReadDword() { return m_stream->GetDwordLE(); }

void CXformRecord::ReportBadFile() const {
    ShowDataFileUnusable(m_path, m_stream ? m_stream->LastError() : 0, IDS_INCORRECT_VERSION);
}

std::string CTransformLibrary::ContinuationName(unsigned k) {
    if (k < 1 || k > 9)
        return {};
    // The digit replaces the character in front of the last four, the place before a three-letter
    // extension and its dot.
    std::string name = kTransformLibraryFile;
    name[name.size() - 5] = static_cast<char>('0' + k);
    return name;
}

bool CTransformLibrary::OpenLibraryFile(CXformRecord& record, const std::string& name,
                                        uint16_t version, unsigned& highest) {
    record.m_path = GetProgramFolder() + name;
    if (!OpenFile(record.m_stream, record.m_path))
        return false;
    CBinInStream& in = *record.m_stream;
    // These reads leave the stream at byte 3, where FindTransform goes on with the list offset.
    uint16_t found = in.GetWordLE();
    highest = static_cast<uint8_t>(in.GetByte());
    if (in.fail() || found != version) {
        BadFile(record.m_path, in);
        return false;
    }
    return true;
}

XformLookup CTransformLibrary::FindTransform(unsigned number, uint16_t type, CXformRecord& record) {
    unsigned highest = 0;
    if (!OpenLibraryFile(record, kTransformLibraryFile, kTransformLibraryVersion, highest))
        return XformLookup::Failed;
    CBinInStream& in = *record.m_stream;
    unsigned listOffset = static_cast<uint8_t>(in.GetByte());
    if (in.fail())
        return BadFile(record.m_path, in);

    in.seekg(listOffset);
    int limit = in.GetByte();
    if (in.fail())
        return BadFile(record.m_path, in);
    if (number > static_cast<unsigned>(limit)) {
        // Walk the continuation list to the file that holds the number.
        unsigned file = 1;
        // With the list 40, 90, 0, number 75 is above 40, stops at 90 and gives file 2; number 95
        // runs into the 0 and is reported as a bad file.
        for (;;) {
            int next = in.GetByte();
            ++file;
            if (in.fail() || next == 0)
                return BadFile(record.m_path, in);
            if (number <= static_cast<unsigned>(next))
                break;
        }
        std::string name = ContinuationName(file);
        if (name.empty())
            return BadFile(record.m_path, in);
        // This replaces the record's stream and destroys the one that in refers to, so in must not
        // be used from here on.
        if (!OpenLibraryFile(record, name, kTransformLibraryVersion, highest))
            return XformLookup::Failed;
    }
    return FindInEntry(record, number, highest, type);
}

XformLookup CTransformLibrary::FindEMap(unsigned number, uint16_t type, CXformRecord& record) {
    unsigned highest = 0;
    if (!OpenLibraryFile(record, kEMapFile, kEMapVersion, highest))
        return XformLookup::Failed;
    return FindInEntry(record, number, highest, type);
}

XformLookup CTransformLibrary::FindInEntry(CXformRecord& record, unsigned number, unsigned highest,
                                           uint16_t type) {
    // Slot 0 is the header, so number 0 has no entry.
    CBinInStream& in = *record.m_stream;
    if (number == 0 || number > highest)
        return BadFile(record.m_path, in);
    // Numbers do not start again in a continuation file: number 75 has its slot at byte 300 of
    // whichever file holds it.
    in.seekg(static_cast<std::streamoff>(kSlotSize) * number);
    uint32_t entry = in.GetDwordLE();
    if (in.fail())
        return BadFile(record.m_path, in);
    in.seekg(entry);
    unsigned count = in.GetWordLE();
    if (in.fail())
        return BadFile(record.m_path, in);
    for (unsigned i = 0; i < count; ++i) {
        uint16_t recordType = in.GetWordLE();
        uint32_t body = in.GetDwordLE();
        uint32_t size = in.GetDwordLE();
        if (in.fail())
            return BadFile(record.m_path, in);
        // The first sub-record of the type wins and later ones are not looked at. Its body offset
        // counts from the entry, not from the file or from this header.
        if (recordType == type) {
            in.seekg(static_cast<std::streamoff>(entry) + body);
            if (in.fail())
                return BadFile(record.m_path, in);
            record.m_bodySize = size;
            return XformLookup::Found;
        }
    }
    // The entry exists but lacks the type, which is an ordinary answer, so nothing is shown.
    return XformLookup::NoRecord;
}
