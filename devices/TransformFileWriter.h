#pragma once
// Builds transform library and E-map file images: used by the data builder and by tests that
// need well-formed or deliberately broken files.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XformSubRecordImage {
    uint16_t type = 0;
    std::vector<uint8_t> body;
};
using XformEntryImage = std::vector<XformSubRecordImage>;
using XformEntryMap = std::map<unsigned, XformEntryImage>;

// One bit descriptor: format 2 writes the word only, format 3 the word and the flags byte.
struct XformDescriptor {
    uint16_t word = 0;
    uint8_t flags = 0;
};

struct XformSelectorRecord {
    uint16_t opcode = 0;
    uint32_t operand = 0;
};

struct XformRecipeBlock {
    uint16_t rows = 0;
    uint16_t bytesPerRow = 0;
    uint16_t mask = 0;
};

class CTransformFileWriter {
public:
    static void PutWord(std::vector<uint8_t>& out, uint32_t value);
    static void PutDword(std::vector<uint8_t>& out, uint32_t value);

    // A bit map or text map body: format, count, then the descriptors as given (a well-formed
    // body has count x 8 of them).
    static std::vector<uint8_t> MapBody(unsigned format, uint32_t count,
                                        const std::vector<XformDescriptor>& descriptors);
    static std::vector<uint8_t> SelectorBody(const std::vector<XformSelectorRecord>& records);
    static std::vector<uint8_t> RecipeBody(uint32_t initialSum,
                                           const std::vector<XformRecipeBlock>& blocks);

    // A library file holding the entries of `entries` with numbers up to `highest` (numbers
    // without an entry get an empty one). The first file carries the continuation list: the
    // highest number of each file and a terminating 0; an empty list writes {highest, 0}.
    // Continuation files pass first = false. Throws std::invalid_argument when the list would
    // lie beyond the offset a byte can give.
    static std::vector<uint8_t> LibraryFile(const XformEntryMap& entries, unsigned highest,
                                            bool first,
                                            const std::vector<uint8_t>& continuation = {});
    static std::vector<uint8_t> EMapFile(const XformEntryMap& entries, unsigned highest);

    static bool Save(const std::string& path, const std::vector<uint8_t>& image);

private:
    static std::vector<uint8_t> File(uint16_t version, const XformEntryMap& entries,
                                     unsigned highest, const std::vector<uint8_t>* list);
};
