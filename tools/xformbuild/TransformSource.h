#pragma once
// The readable source of the transform files. One statement a line, '#' starts a comment:
//
//   files 2 4             the library's files and the highest number each holds (optional)
//   transform N           an entry of the transform library (1 to 255)
//   emap N                an entry of the E-map file (1 to 255)
//   map [format 2|3]      the device bit stream of the entry's gather and scatter maps,
//                         given by the bit statements that follow, device bit 0 first
//   text [format 2|3]     a text map: the fuse bits of its characters, most significant first
//   selector              selector statements follow: IF_HG 5, SET_TRANSFORM 12, END ...
//   checksum INIT         a fuse checksum recipe; "block ROWS BYTES MASK" lines follow
//
// Bit statements: "run FIRST COUNT" (fuses FIRST on), "grid BASE OUTER INNER OUTERSTEP
// INNERSTEP" (for each outer step, each inner step), "zero N" and "one N" (constant bits),
// "pad" (zero bits up to the next whole byte); "invert" before run or grid inverts the bits.

#include "devices/TransformFileWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTransformSource {
public:
    struct Bit {
        enum Kind { Fuse, Zero, One } kind = Fuse;
        uint32_t index = 0;
        bool invert = false;
    };
    struct Entry {
        bool eMap = false;
        unsigned number = 0;
        int line = 0;
        unsigned mapFormat = 0; // 0: no map
        std::vector<Bit> map;
        unsigned textFormat = 0; // 0: no text map
        std::vector<Bit> text;
        bool hasSelector = false;
        std::vector<XformSelectorRecord> selector;
        bool hasChecksum = false;
        uint32_t initialSum = 0;
        std::vector<XformRecipeBlock> blocks;
    };

    bool Parse(const std::string& text, const std::string& fileName);
    const std::string& Error() const { return m_error; }
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The file images by name ("QE4T1.BIN", its continuation files, "QE4E.BIN"); false with
    // the error set when an entry cannot be encoded.
    bool Build(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
    // Writes every file into the folder (with a trailing '/'), each through a temporary file
    // renamed over the old one.
    bool WriteFiles(const std::string& folder);

private:
    bool Fail(int line, const std::string& what);
    bool ParseLine(const std::vector<std::string>& words, int line);
    bool ParseBits(const std::vector<std::string>& words, int line, std::vector<Bit>& bits);
    bool EncodeEntry(const Entry& entry, XformEntryImage& image);

    enum class Block { None, Map, Text, Selector, Checksum };

    std::string m_fileName;
    std::string m_error;
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_files; // highest number per library file; empty: one file
    Block m_block = Block::None;
};
