/*
 * Compiles the readable transform source into binary file images and puts them in a folder. Parse
 * reads the text line by line into entries, with m_block recording which body the next statement
 * belongs to. Build encodes the entries, sorts the results into transforms and E maps by number,
 * and cuts the transforms into library files at the given limits. WriteFiles calls Build itself,
 * so a caller needs only a successful Parse before it. Processing stops at the first fault, which
 * Fail stores in m_error.
 */
#include "tools/xformbuild/TransformSource.h"

#include "devices/TransformLibrary.h"
#include "devices/TransformSelector.h"
#include "devices/XformTypes.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Entry numbers and file limits share this range. The limits are stored as uint8_t and their list
// ends with a 0, so 0 cannot be a limit and 255 is the largest.
constexpr unsigned kMaxNumber = 255;
// Largest bit index a descriptor can carry, by format (below the special values).
constexpr uint32_t kFormat2Index = 0x1FFF;
// Stays below 0xFFFE and 0xFFFF, so a format 3 fuse index cannot be taken for one of the two
// constants.
constexpr uint32_t kFormat3Index = 0xFFEF;
constexpr uint16_t kConstZero = 0xFFFE;
constexpr uint16_t kConstOne = 0xFFFF;
constexpr uint8_t kConstFlags = 0xFF;
// Upper bound on the bits one statement may add, to keep a typo from eating the memory.
constexpr uint64_t kMaxBits = 8ull * kXformBufferSize;

const std::map<std::string, uint16_t>& Opcodes() {
    static const std::map<std::string, uint16_t> opcodes = {
        {"NOP", SEL_NOP},
        {"IF_HG", SEL_IF_HG},
        {"IF_BIT", SEL_IF_BIT},
        {"ELSE", SEL_ELSE},
        {"ENDIF", SEL_ENDIF},
        {"SET_TRANSFORM", SEL_SET_TRANSFORM},
        {"FAIL", SEL_FAIL},
        {"SET_MISC", SEL_SET_MISC},
        {"IF_FORMAT", SEL_IF_FORMAT},
        {"IF_SIZE", SEL_IF_SIZE},
        {"IF_SIZE_ALT", SEL_IF_SIZE_ALT},
        {"SET_PARAM_A", SEL_SET_PARAM_A},
        {"SET_PARAM_B", SEL_SET_PARAM_B},
        {"IF_PROG_VERIFY", SEL_IF_PROG_VERIFY},
        {"END", SEL_END},
    };
    return opcodes;
}

// Base 0 lets the prefix choose the notation: "10" is 10, "0x10" is 16 and "010" is 8. Empty text,
// trailing characters as in "12x" and values beyond 64 bits give false, possibly with the value
// already overwritten.
bool ParseNumber(const std::string& text, uint64_t& value) {
    if (text.empty())
        return false;
    size_t used = 0;
    try {
        value = std::stoull(text, &used, 0);
    } catch (...) {
        return false;
    }
    // stoull accepts a minus sign and wraps the number round, so "-1" would otherwise pass as a
    // huge value.
    return used == text.size() && text[0] != '-';
}

std::vector<std::string> Words(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line. The extraction below also
    // drops a carriage return at the end, so files with CR LF line ends parse alike.
    std::string code = line.substr(0, line.find('#'));
    std::istringstream in(code);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The descriptor of a device bit in a gather map (a source) or a scatter map (a destination).
XformDescriptor Descriptor(const CTransformSource::Bit& bit, unsigned format, bool gather) {
    if (bit.kind != CTransformSource::Bit::Fuse) {
        // Gather: a constant; scatter: the device bit goes nowhere.
        uint16_t word = gather && bit.kind == CTransformSource::Bit::One ? kConstOne : kConstZero;
        return {word, kConstFlags};
    }
    auto index = static_cast<uint16_t>(bit.index);
    if (format == 3) {
        uint8_t flags = 0;
        if (bit.invert)
            flags = gather ? 0x80 : 0x40;
        return {index, flags};
    }
    // Format 2 keeps the invert bit in the same word as the index: fuse 5 inverted is 0x8005 in a
    // gather and 0x4005 in a scatter. EncodeEntry limits the index to 0x3FFF at most, clear of
    // both bits.
    uint16_t invert = 0;
    if (bit.invert)
        invert = gather ? 0x8000 : 0x4000; // scatter: the invert operation or the E invert bit
    return {static_cast<uint16_t>(index | invert), 0};
}

} // namespace

bool CTransformSource::Fail(int line, const std::string& what) {
    m_error = Format("%s:%d: %s", m_fileName.c_str(), line, what.c_str());
    return false;
}

// Drops the previous source's entries and limits, so one object can parse several sources in turn.
// m_error is not reset and means something only after a false result.
bool CTransformSource::Parse(const std::string& text, const std::string& fileName) {
    m_fileName = fileName;
    m_entries.clear();
    m_files.clear();
    m_block = Block::None;
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        std::vector<std::string> words = Words(raw);
        if (!words.empty() && !ParseLine(words, line))
            return false;
    }
    if (m_entries.empty())
        return Fail(line, "no entries");
    return true;
}

// Tries the headers first and hands what is left to the body named by m_block. A header such as
// "text" or "transform" therefore ends the body before it without a closing word.
bool CTransformSource::ParseLine(const std::vector<std::string>& w, int line) {
    const std::string key = ToLowerAscii(w[0]);
    uint64_t n = 0;
    if (key == "files") {
        if (!m_entries.empty())
            return Fail(line, "\"files\" must come before the entries");
        for (size_t i = 1; i < w.size(); ++i) {
            // Limits must strictly rise, since Build starts each file one above the limit of the
            // file before; an equal limit would leave a file without numbers.
            if (!ParseNumber(w[i], n) || n < 1 || n > kMaxNumber ||
                (!m_files.empty() && n <= m_files.back()))
                return Fail(line, "file limits must rise from 1 to 255");
            m_files.push_back(static_cast<uint8_t>(n));
        }
        if (m_files.empty() || m_files.size() > 9)
            return Fail(line, "one to nine library files");
        return true;
    }
    if (key == "transform" || key == "emap") {
        if (w.size() != 2 || !ParseNumber(w[1], n) || n < 1 || n > kMaxNumber)
            return Fail(line, "entry numbers run from 1 to 255");
        bool eMap = key == "emap";
        // Transforms and E maps are numbered apart: transform 5 and emap 5 may both exist, a
        // second transform 5 may not. Build's maps hold one image a number, so a duplicate would
        // replace the first.
        for (const Entry& e : m_entries)
            if (e.eMap == eMap && e.number == n)
                return Fail(line, Format("%s %u given twice", key.c_str(), unsigned(n)));
        Entry entry;
        entry.eMap = eMap;
        entry.number = static_cast<unsigned>(n);
        entry.line = line;
        m_entries.push_back(entry);
        // Forgets the previous entry's body, so a bit statement directly after this header is
        // refused and not added to a map that was never opened.
        m_block = Block::None;
        return true;
    }
    if (m_entries.empty())
        return Fail(line, "\"" + w[0] + "\" outside an entry");
    Entry& e = m_entries.back();
    if (key == "map" || key == "text") {
        unsigned format = 2;
        if (w.size() == 3 && ToLowerAscii(w[1]) == "format" && ParseNumber(w[2], n) &&
            (n == 2 || n == 3))
            format = static_cast<unsigned>(n);
        else if (w.size() != 1)
            return Fail(line, "expected \"" + key + "\" or \"" + key + " format 2|3\"");
        unsigned& slot = key == "map" ? e.mapFormat : e.textFormat;
        // The format doubles as the mark that the map exists: 2 or 3 once set, 0 for none.
        if (slot)
            return Fail(line, "a second " + key);
        if (key == "text" && e.eMap)
            return Fail(line, "text maps belong to the transform library");
        slot = format;
        m_block = key == "map" ? Block::Map : Block::Text;
        return true;
    }
    if (key == "selector" || key == "checksum") {
        if (e.eMap)
            return Fail(line, key + " belongs to the transform library");
        if (key == "selector") {
            if (e.hasSelector || w.size() != 1)
                return Fail(line, "one selector a transform, without operand");
            e.hasSelector = true;
            m_block = Block::Selector;
            return true;
        }
        if (e.hasChecksum || w.size() != 2 || !ParseNumber(w[1], n) || n > 0xFFFFFFFF)
            return Fail(line, "expected \"checksum INITIAL\", once a transform");
        e.hasChecksum = true;
        e.initialSum = static_cast<uint32_t>(n);
        m_block = Block::Checksum;
        return true;
    }
    switch (m_block) {
    case Block::Map: return ParseBits(w, line, e.map);
    case Block::Text: return ParseBits(w, line, e.text);
    case Block::Selector: {
        auto op = Opcodes().find(ToUpperAscii(w[0]));
        if (op == Opcodes().end())
            return Fail(line, "unknown selector statement \"" + w[0] + "\"");
        uint64_t operand = 0;
        // The operand may be left out, as after ELSE or END, and is then stored as 0.
        if (w.size() > 2 ||
            (w.size() == 2 && (!ParseNumber(w[1], operand) || operand > 0xFFFFFFFF)))
            return Fail(line, "a selector statement takes one 32-bit operand");
        e.selector.push_back({op->second, static_cast<uint32_t>(operand)});
        return true;
    }
    case Block::Checksum: {
        uint64_t rows, bytes, mask;
        if (key != "block" || w.size() != 4 || !ParseNumber(w[1], rows) ||
            !ParseNumber(w[2], bytes) || !ParseNumber(w[3], mask) || rows > 0xFFFF ||
            bytes > 0xFFFF || mask > 0xFFFF)
            return Fail(line, "expected \"block ROWS BYTES MASK\" (16-bit values)");
        e.blocks.push_back({static_cast<uint16_t>(rows), static_cast<uint16_t>(bytes),
                            static_cast<uint16_t>(mask)});
        return true;
    }
    case Block::None: break;
    }
    return Fail(line, "unknown statement \"" + w[0] + "\"");
}

bool CTransformSource::ParseBits(const std::vector<std::string>& words, int line,
                                 std::vector<Bit>& bits) {
    std::vector<std::string> w = words;
    bool invert = false;
    if (ToLowerAscii(w[0]) == "invert") {
        invert = true;
        w.erase(w.begin());
        if (w.empty())
            return Fail(line, "\"invert\" of what?");
    }
    const std::string key = ToLowerAscii(w[0]);
    std::vector<uint64_t> args;
    for (size_t i = 1; i < w.size(); ++i) {
        uint64_t v;
        // The 32-bit cap keeps the product of grid's two counts inside 64 bits, so it cannot wrap
        // to a small number and pass the room check.
        if (!ParseNumber(w[i], v) || v > 0xFFFFFFFF)
            return Fail(line, "\"" + w[i] + "\" is no number");
        args.push_back(v);
    }
    auto expect = [&](size_t count) {
        return args.size() == count ||
               Fail(line, Format("\"%s\" takes %zu numbers", key.c_str(), count));
    };
    auto room = [&](uint64_t added) {
        return bits.size() + added <= kMaxBits || Fail(line, "the map grows beyond the buffers");
    };
    if ((key == "zero" || key == "one" || key == "pad") && invert)
        return Fail(line, "constants cannot be inverted");
    if (key == "run") {
        if (!expect(2) || !room(args[1]))
            return false;
        for (uint64_t i = 0; i < args[1]; ++i)
            bits.push_back({Bit::Fuse, static_cast<uint32_t>(args[0] + i), invert});
    } else if (key == "grid") {
        if (!expect(5) || !room(args[1] * args[2]))
            return false;
        // The outer index moves slowest: "grid 0 2 3 8 1" names the fuses 0, 1, 2, 8, 9, 10.
        for (uint64_t o = 0; o < args[1]; ++o)
            for (uint64_t i = 0; i < args[2]; ++i)
                bits.push_back({Bit::Fuse,
                                static_cast<uint32_t>(args[0] + o * args[3] + i * args[4]),
                                invert});
    } else if (key == "zero" || key == "one") {
        if (!expect(1) || !room(args[0]))
            return false;
        bits.insert(bits.end(), args[0], {key == "one" ? Bit::One : Bit::Zero, 0, false});
    } else if (key == "pad") {
        if (!expect(0))
            return false;
        // Adds at most seven bits: 13 become 16, and 16 stay as they are.
        while (bits.size() % 8)
            bits.push_back({Bit::Zero, 0, false});
    } else {
        return Fail(line, "unknown bit statement \"" + w[0] + "\"");
    }
    return true;
}

// Appends the entry's parts in a fixed order: gather, scatter, text map, selector, checksum, each
// only if the source gave it. On false the image may already hold some parts; Build drops it then.
bool CTransformSource::EncodeEntry(const Entry& e, XformEntryImage& image) {
    auto checkBits = [&](const std::vector<Bit>& bits, unsigned format, uint32_t limit,
                         const char* what) {
        if (bits.empty() || bits.size() % 8)
            return Fail(e.line, Format("the %s of entry %u needs a whole number of bytes of bits",
                                       what, e.number));
        for (const Bit& b : bits)
            if (b.kind == Bit::Fuse && b.index > limit)
                return Fail(e.line, Format("the %s of entry %u names bit %u, beyond format %u",
                                           what, e.number, b.index, format));
        return true;
    };
    if (e.mapFormat) {
        // E gathers carry 14-bit indexes, the library's 13-bit ones in format 2.
        uint32_t limit = e.mapFormat == 3 ? kFormat3Index : e.eMap ? 0x3FFF : kFormat2Index;
        if (!checkBits(e.map, e.mapFormat, limit, "map"))
            return false;
        uint32_t count = static_cast<uint32_t>(e.map.size() / 8);
        // Both maps come from the same bit list, so the same position in each stands for the same
        // device bit. A constant one is 0xFFFF in the gather but 0xFFFE in the scatter.
        std::vector<XformDescriptor> gather, scatter;
        for (uint32_t b = 0; b < count; ++b) {
            for (int k = 0; k < 8; ++k) {
                // Library maps list bit 7 of a byte first, E maps bit 0.
                int p = e.eMap ? k : 7 - k;
                // A library map of two bytes takes the source bits 7 down to 0, then 15 down to 8;
                // an E map takes them from 0 to 15. checkBits has made the size a multiple of 8,
                // so the index stays inside the map.
                const Bit& bit = e.map[b * 8 + p];
                gather.push_back(Descriptor(bit, e.mapFormat, true));
                scatter.push_back(Descriptor(bit, e.mapFormat, false));
            }
        }
        image.push_back({static_cast<uint16_t>(e.eMap ? XF_E_GATHER : XF_GATHER),
                         CTransformFileWriter::MapBody(e.mapFormat, count, gather)});
        image.push_back({static_cast<uint16_t>(e.eMap ? XF_E_SCATTER : XF_SCATTER),
                         CTransformFileWriter::MapBody(e.mapFormat, count, scatter)});
    }
    if (e.textFormat) {
        uint32_t limit = e.textFormat == 3 ? 0x1FFFFF : kFormat2Index;
        if (!checkBits(e.text, e.textFormat, limit, "text map"))
            return false;
        std::vector<XformDescriptor> descriptors;
        for (const Bit& b : e.text) {
            // This refuses "pad" bits too, so the run and grid statements alone must fill whole
            // bytes.
            if (b.kind != Bit::Fuse)
                return Fail(e.line, "text maps name fuse bits only");
            // Format 3 splits a 21-bit index: the low 16 bits go into the word, the upper five
            // into the flags beside the invert bit 0x40. Inverted fuse 0x12345 becomes word 0x2345
            // and flags 0x41.
            uint16_t invert = b.invert ? (e.textFormat == 3 ? 0x40 : 0x4000) : 0;
            if (e.textFormat == 3)
                descriptors.push_back({static_cast<uint16_t>(b.index),
                                       static_cast<uint8_t>((b.index >> 16) | invert)});
            else
                descriptors.push_back({static_cast<uint16_t>(b.index | invert), 0});
        }
        image.push_back(
            {XF_TEXT, CTransformFileWriter::MapBody(
                          e.textFormat, static_cast<uint32_t>(e.text.size() / 8), descriptors)});
    }
    if (e.hasSelector) {
        if (e.selector.empty() || e.selector.back().opcode != SEL_END)
            return Fail(e.line, Format("the selector of transform %u must end with END", e.number));
        image.push_back({XF_SELECTOR, CTransformFileWriter::SelectorBody(e.selector)});
    }
    if (e.hasChecksum) {
        if (e.blocks.empty())
            return Fail(e.line, Format("the checksum of transform %u has no blocks", e.number));
        image.push_back({XF_CHECKSUM, CTransformFileWriter::RecipeBody(e.initialSum, e.blocks)});
    }
    return true;
}

bool CTransformSource::Build(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    files.clear();
    XformEntryMap library, eMaps;
    unsigned highestLibrary = 0, highestEMap = 0;
    for (const Entry& e : m_entries) {
        XformEntryImage image;
        if (!EncodeEntry(e, image))
            return false;
        (e.eMap ? eMaps : library)[e.number] = image;
        unsigned& highest = e.eMap ? highestEMap : highestLibrary;
        highest = std::max(highest, e.number);
    }
    std::vector<uint8_t> limits = m_files;
    // Without a "files" line one file holds everything up to the highest transform. The lower
    // bound of 1 serves a source of E maps alone, which still gets a library file, without
    // entries.
    if (limits.empty())
        limits.push_back(static_cast<uint8_t>(std::max(highestLibrary, 1u)));
    if (highestLibrary > limits.back())
        return Fail(0, Format("transform %u lies beyond the last library file", highestLibrary));
    // Each library file is given the same list of limits, closed by 0: "files 2 4" gives 2, 4, 0.
    std::vector<uint8_t> list = limits;
    list.push_back(0);
    // With "files 2 4" the first file takes transforms 1 and 2, the second 3 and 4. A number
    // without an entry is simply absent from part.
    for (size_t k = 0; k < limits.size(); ++k) {
        // Each file holds the numbers above the previous file's limit.
        unsigned low = k == 0 ? 1 : limits[k - 1] + 1u;
        XformEntryMap part;
        for (auto& [n, image] : library)
            if (n >= low && n <= limits[k])
                part[n] = image;
        try {
            files.emplace_back(CTransformLibrary::ContinuationName(static_cast<unsigned>(k + 1)),
                               CTransformFileWriter::LibraryFile(part, limits[k], k == 0, list));
        } catch (const std::exception& x) {
            return Fail(0, x.what());
        }
    }
    if (highestEMap > 0)
        files.emplace_back(kEMapFile, CTransformFileWriter::EMapFile(eMaps, highestEMap));
    return true;
}

// The folder must end with a slash or be empty, as the file names are appended to it directly.
bool CTransformSource::WriteFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    if (!Build(files))
        return false;
    // Every file is written aside first, so a failure leaves the old set whole.
    std::vector<std::string> written;
    auto discard = [&] {
        for (const std::string& t : written)
            std::remove(t.c_str());
    };
    for (auto& [name, image] : files) {
        std::string temporary = folder + name + ".new";
        // Noted before the save, so discard also removes a file that was only partly written.
        written.push_back(temporary);
        if (!CTransformFileWriter::Save(temporary, image)) {
            discard();
            return Fail(0, "cannot write " + temporary);
        }
    }
    for (auto& [name, image] : files) {
        std::error_code ec;
        // This form of rename reports a failure through ec without throwing, so discard can still
        // run. Temporaries already renamed are gone under their old names, and remove's failure on
        // them is ignored.
        std::filesystem::rename(folder + name + ".new", folder + name, ec);
        if (ec) {
            discard();
            return Fail(0, "cannot replace " + folder + name + ": " + ec.message());
        }
    }
    return true;
}
