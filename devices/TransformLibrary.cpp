#include "devices/TransformLibrary.h"

#include "platform/Folders.h"
#include "platform/UiServices.h"

namespace {

// The directory has one slot per number; slot 0 is the file header.
constexpr uint32_t kSlotSize = 4;

bool OpenFile(std::unique_ptr<CBinInStream>& stream, const std::string& path) {
    stream = std::make_unique<CBinInStream>(path);
    if (!stream->is_open() || stream->fail()) {
        ErrorBoxText(IDS_CANT_OPEN_FILE, path);
        return false;
    }
    return true;
}

XformLookup BadFile(const std::string& path) {
    ErrorBoxText(IDS_INCORRECT_VERSION, path);
    return XformLookup::Failed;
}

} // namespace

uint8_t CXformRecord::ReadByte() {
    int c = m_stream->GetByte();
    return c < 0 ? 0 : static_cast<uint8_t>(c);
}

uint16_t CXformRecord::ReadWord() { return m_stream->GetWordLE(); }

uint32_t CXformRecord::ReadDword() { return m_stream->GetDwordLE(); }

void CXformRecord::ReportBadFile() const { ErrorBoxText(IDS_INCORRECT_VERSION, m_path); }

std::string CTransformLibrary::ContinuationName(unsigned k) {
    if (k < 1 || k > 9)
        return {};
    std::string name = kTransformLibraryFile;
    name[name.size() - 5] = static_cast<char>('0' + k);
    return name;
}

XformLookup CTransformLibrary::FindTransform(unsigned number, uint16_t type, CXformRecord& record) {
    record.m_path = GetProgramFolder() + kTransformLibraryFile;
    if (!OpenFile(record.m_stream, record.m_path))
        return XformLookup::Failed;
    CBinInStream& in = *record.m_stream;
    uint16_t version = in.GetWordLE();
    unsigned highest = static_cast<uint8_t>(in.GetByte());
    unsigned listOffset = static_cast<uint8_t>(in.GetByte());
    if (in.fail() || version != kTransformLibraryVersion)
        return BadFile(record.m_path);

    in.seekg(listOffset);
    int limit = in.GetByte();
    if (in.fail())
        return BadFile(record.m_path);
    if (number > static_cast<unsigned>(limit)) {
        // Walk the continuation list to the file that holds the number.
        unsigned file = 1;
        for (;;) {
            int next = in.GetByte();
            ++file;
            if (in.fail() || next == 0)
                return BadFile(record.m_path);
            if (number <= static_cast<unsigned>(next))
                break;
        }
        std::string name = ContinuationName(file);
        if (name.empty())
            return BadFile(record.m_path);
        record.m_path = GetProgramFolder() + name;
        if (!OpenFile(record.m_stream, record.m_path))
            return XformLookup::Failed;
        CBinInStream& cont = *record.m_stream;
        version = cont.GetWordLE();
        highest = static_cast<uint8_t>(cont.GetByte());
        if (cont.fail() || version != kTransformLibraryVersion)
            return BadFile(record.m_path);
    }
    return FindInEntry(record, number, highest, type);
}

XformLookup CTransformLibrary::FindEMap(unsigned number, uint16_t type, CXformRecord& record) {
    record.m_path = GetProgramFolder() + kEMapFile;
    if (!OpenFile(record.m_stream, record.m_path))
        return XformLookup::Failed;
    CBinInStream& in = *record.m_stream;
    uint16_t version = in.GetWordLE();
    unsigned highest = static_cast<uint8_t>(in.GetByte());
    if (in.fail() || version != kEMapVersion)
        return BadFile(record.m_path);
    return FindInEntry(record, number, highest, type);
}

XformLookup CTransformLibrary::FindInEntry(CXformRecord& record, unsigned number, unsigned highest,
                                           uint16_t type) {
    // Slot 0 is the header, so number 0 has no entry.
    if (number == 0 || number > highest)
        return BadFile(record.m_path);
    CBinInStream& in = *record.m_stream;
    in.seekg(static_cast<std::streamoff>(kSlotSize) * number);
    uint32_t entry = in.GetDwordLE();
    if (in.fail())
        return BadFile(record.m_path);
    in.seekg(entry);
    unsigned count = in.GetWordLE();
    if (in.fail())
        return BadFile(record.m_path);
    for (unsigned i = 0; i < count; ++i) {
        uint16_t recordType = in.GetWordLE();
        uint32_t body = in.GetDwordLE();
        uint32_t size = in.GetDwordLE();
        if (in.fail())
            return BadFile(record.m_path);
        if (recordType == type) {
            in.seekg(static_cast<std::streamoff>(entry) + body);
            if (in.fail())
                return BadFile(record.m_path);
            record.m_bodySize = size;
            return XformLookup::Found;
        }
    }
    return XformLookup::NoRecord;
}
