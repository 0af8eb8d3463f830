/*
 * Lays out transform files in memory as little-endian bytes, in the form CTransformLibrary reads.
 * The body builders make the contents of single sub-records, which the caller gathers into an
 * entry map; File then writes the header, the directory, the optional continuation list and the
 * entries, and Save puts the finished image on disk. LibraryFile and EMapFile differ only in the
 * version and the list they pass to File.
 */
#include "devices/TransformFileWriter.h"

#include "devices/XformTypes.h"
#include "platform/FileUtil.h"

#include <stdexcept>

namespace {

constexpr uint32_t kSubRecordSize = 10;

// Overwrites four bytes reserved earlier, so out must already reach at + 4.
void PutDwordAt(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void CTransformFileWriter::PutWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void CTransformFileWriter::PutDword(std::vector<uint8_t>& out, uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// The count is written as given and not taken from descs, so the two can be made to disagree.
std::vector<uint8_t> CTransformFileWriter::MapBody(unsigned format, uint32_t count,
                                                   const std::vector<XformDescriptor>& descs) {
    std::vector<uint8_t> body;
    PutWord(body, format);
    PutDword(body, count);
    for (const XformDescriptor& d : descs) {
        PutWord(body, d.word);
        if (format == 3)
            body.push_back(d.flags);
    }
    return body;
}

// No count is stored: a record takes 6 bytes, so their number has to follow from the size in the
// sub-record header.
std::vector<uint8_t>
CTransformFileWriter::SelectorBody(const std::vector<XformSelectorRecord>& records) {
    std::vector<uint8_t> body;
    for (const XformSelectorRecord& r : records) {
        PutWord(body, r.opcode);
        PutDword(body, r.operand);
    }
    return body;
}

// The body takes 8 bytes plus 12 per block, so two blocks make 32.
std::vector<uint8_t> CTransformFileWriter::RecipeBody(uint32_t initialSum,
                                                      const std::vector<XformRecipeBlock>& blocks) {
    std::vector<uint8_t> body;
    PutDword(body, initialSum);
    PutDword(body, static_cast<uint32_t>(blocks.size()));
    for (const XformRecipeBlock& b : blocks) {
        PutWord(body, 0); // first word, not used
        PutWord(body, 0); // second word, not used
        PutWord(body, b.rows);
        PutWord(body, b.bytesPerRow);
        PutWord(body, b.mask);
        PutWord(body, 0); // last word, not used
    }
    return body;
}

std::vector<uint8_t> CTransformFileWriter::File(uint16_t version, const XformEntryMap& entries,
                                                unsigned highest,
                                                const std::vector<uint8_t>* list) {
    std::vector<uint8_t> out;
    PutWord(out, version);
    out.push_back(static_cast<uint8_t>(highest));
    out.push_back(0); // continuation-list offset, set below for the first file
    // Reserves the zeroed directory before anything is placed behind it. The header's four bytes
    // stand where slot 0 would be, which puts number n at 4 * n; highest 3 makes 16 bytes.
    out.resize(4 * (static_cast<size_t>(highest) + 1), 0);
    if (list) {
        // The header has one byte for this offset: highest 62 puts the list at 252, while 63 would
        // need 256 and throws.
        if (out.size() > 0xFF)
            throw std::invalid_argument("continuation list beyond offset 255");
        out[3] = static_cast<uint8_t>(out.size());
        out.insert(out.end(), list->begin(), list->end());
    }
    for (unsigned n = 1; n <= highest; ++n) {
        PutDwordAt(out, 4 * n, static_cast<uint32_t>(out.size()));
        auto it = entries.find(n);
        // A number missing from the map is written with a count of 0, which a lookup answers with
        // NoRecord instead of a bad file.
        const XformEntryImage empty;
        const XformEntryImage& entry = it == entries.end() ? empty : it->second;
        PutWord(out, static_cast<uint32_t>(entry.size()));
        // Body offsets count from the start of the entry, past the count word and the 10-byte
        // headers. Two sub-records with bodies of 6 and 8 bytes get offsets 22 and 28, which holds
        // only because the bodies follow in the same order.
        uint32_t body = 2 + kSubRecordSize * static_cast<uint32_t>(entry.size());
        for (const XformSubRecordImage& r : entry) {
            PutWord(out, r.type);
            PutDword(out, body);
            PutDword(out, static_cast<uint32_t>(r.body.size()));
            body += static_cast<uint32_t>(r.body.size());
        }
        for (const XformSubRecordImage& r : entry)
            out.insert(out.end(), r.body.begin(), r.body.end());
    }
    return out;
}

std::vector<uint8_t> CTransformFileWriter::LibraryFile(const XformEntryMap& entries,
                                                       unsigned highest, bool first,
                                                       const std::vector<uint8_t>& continuation) {
    if (!first)
        return File(kTransformLibraryVersion, entries, highest, nullptr);
    std::vector<uint8_t> list = continuation;
    if (list.empty())
        list = {static_cast<uint8_t>(highest), 0};
    return File(kTransformLibraryVersion, entries, highest, &list);
}

std::vector<uint8_t> CTransformFileWriter::EMapFile(const XformEntryMap& entries,
                                                    unsigned highest) {
    return File(kEMapVersion, entries, highest, nullptr);
}

bool CTransformFileWriter::Save(const std::string& path, const std::vector<uint8_t>& image) {
    return WriteFileReplacing(
        path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}
