/*
 * Makes random Intel hex and S-record files from a layout, and reads such files into page images
 * to compare against. A file is made in steps: the address range is cut into records, these are
 * put in order, some are repeated with other bytes, and a writer for the format turns the list
 * into text. Record order carries meaning, because where spans overlap the later record wins.
 * Random choices come from generators seeded by the layout, so the number and order of draws are
 * part of what a seed stands for.
 */
#include "tests/support/RecordFileMaker.h"

#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Record {
    uint32_t address;
    std::vector<uint8_t> bytes;
    // A double, so that a repeated record can be put between two neighbours, at 3.6 for example.
    double place; // where it stands in the file
};

// Both ends are included, and lo must not exceed hi. The standard leaves the distribution's method
// open, so a seed gives the same file only with the same standard library.
uint32_t Draw(std::mt19937& random, uint32_t lo, uint32_t hi) {
    return std::uniform_int_distribution<uint32_t>(lo, hi)(random);
}

// Takes a draw from the generator each time it is called. Callers that test layout.quirks first
// therefore take none when quirks are off.
bool OneIn(std::mt19937& random, uint32_t n) { return Draw(random, 1, n) == 1; }

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t n) {
    std::vector<uint8_t> bytes(n);
    // One draw fills four bytes and the last one is cut to fit: 6 bytes take two draws, the second
    // giving 2 bytes.
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t word = random();
        std::memcpy(bytes.data() + i, &word, std::min<size_t>(4, n - i));
    }
    return bytes;
}

// The longest data field of a record at this address in this kind of file.
uint32_t LongestRecord(RecordFileLayout::Kind kind, uint32_t address) {
    // The Intel length byte counts data alone. For S-records 255 less the address and checksum
    // bytes leaves 252 with a 2-byte address, 251 with 3 and 250 with 4.
    if (kind != RecordFileLayout::S_RECORDS)
        return 255;
    // The count byte covers the address, the data and the checksum.
    return address <= 0xFFFF ? 252 : address <= 0xFFFFFF ? 251 : 250;
}

std::vector<Record> CutRecords(const RecordFileLayout& layout, std::mt19937& random) {
    std::vector<Record> records;
    // Held in 64 bits because a range may end at 0x100000000, which would wrap to 0 in 32 bits and
    // give no records.
    const uint64_t end = uint64_t{layout.base} + layout.size;
    for (uint64_t at = layout.base; at < end;) {
        const auto address = static_cast<uint32_t>(at);
        uint32_t length = layout.recordLength > 0 ? static_cast<uint32_t>(layout.recordLength)
                                                  : Draw(random, 1, 255);
        // Cuts the length to what the format allows and to what is left, so the last record ends
        // exactly at the end of the range. No record is ever empty, which Overwrite and the
        // segment writer rely on.
        length = static_cast<uint32_t>(
            std::min<uint64_t>({length, LongestRecord(layout.kind, address), end - at}));
        // A hole never takes the first record: every file holds data.
        if (at == layout.base || !(layout.holes && OneIn(random, 8)))
            records.push_back({address, RandomBytes(random, length), 0});
        // Also advances past a hole, which is therefore as long as the record it replaces.
        at += length;
    }
    return records;
}

void Arrange(std::vector<Record>& records, RecordFileLayout::Order order, std::mt19937& random) {
    switch (order) {
    case RecordFileLayout::ASCENDING: break;
    case RecordFileLayout::DESCENDING: std::reverse(records.begin(), records.end()); break;
    case RecordFileLayout::SHUFFLED: std::shuffle(records.begin(), records.end(), random); break;
    // Cuts the list into runs of 1 to 64 records and shuffles the runs, so that records inside a
    // run stay in sequence while the runs jump about.
    case RecordFileLayout::BLOCKS_SHUFFLED: {
        std::vector<std::vector<Record>> blocks;
        for (size_t i = 0; i < records.size();) {
            size_t n = std::min<size_t>(Draw(random, 1, 64), records.size() - i);
            blocks.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(i),
                                records.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
        }
        std::shuffle(blocks.begin(), blocks.end(), random);
        records.clear();
        for (auto& block : blocks)
            records.insert(records.end(), block.begin(), block.end());
        break;
    }
    }
    // Numbered after the reordering, so that place means the position in the file and not the
    // address order.
    for (size_t i = 0; i < records.size(); ++i)
        records[i].place = static_cast<double>(i);
}

// Some records come again further on with other bytes over part of their span.
void Overwrite(std::vector<Record>& records, std::mt19937& random) {
    // Taken before the loop adds to the vector, so repeats are not themselves repeated.
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        if (!OneIn(random, 12))
            continue;
        // This refers into the vector, so it must not be used after the push_back below, which may
        // move the records.
        const Record& old = records[i];
        const auto count = static_cast<uint32_t>(old.bytes.size());
        // Keeps the new bytes inside the old span and at least one long: with 10 bytes and a skip
        // of 3, take is 1 to 7.
        const uint32_t skip = Draw(random, 0, count - 1);
        const uint32_t take = Draw(random, 1, count - skip);
        // Starts a quarter past the old record, so the repeat always sorts after it and its bytes
        // are the ones that count.
        const double place = std::uniform_real_distribution<double>(old.place + 0.25,
                                                                    static_cast<double>(n))(random);
        records.push_back({old.address + skip, RandomBytes(random, take), place});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.place < b.place; });
}

class CWriter {
public:
    // The line end and the digit case are drawn once and hold for the whole file. Members are
    // initialised in the order they are declared, so swapping those declarations would swap the
    // draws and change the files of existing seeds.
    CWriter(const RecordFileLayout& layout, std::mt19937& random)
        : m_LineEnd(layout.quirks && OneIn(random, 2) ? "\n" : "\r\n"),
          m_bLower(layout.quirks && OneIn(random, 3)) {}

    // One record of fields, its checksum computed as the format wants.
    void Line(const char* head, const std::vector<uint8_t>& fields, bool ones) {
        const char* digits = m_bLower ? "0123456789abcdef" : "0123456789ABCDEF";
        // The longest record is an Intel one of 4 + 255 bytes and its checksum, 520 digits, which
        // fits in the 608 here.
        char line[2 * 300 + 8];
        size_t n = 0;
        uint32_t sum = 0;
        auto put = [&](uint8_t b) {
            line[n++] = digits[b >> 4];
            line[n++] = digits[b & 15];
        };
        for (uint8_t b : fields) {
            put(b);
            sum += b;
        }
        // S-records take the ones' complement of the sum and Intel hex the two's complement.
        // Fields 03 00 00 give FC for S9; fields summing to 7 give F9 in Intel hex. A low byte of
        // zero yields 0x100, which the cast brings back to 0.
        put(static_cast<uint8_t>(ones ? ~sum : 0x100 - (sum & 0xFF)));
        m_Text += head;
        m_Text.append(line, n);
        m_Text += m_LineEnd;
    }
    void Raw(const std::string& line) { m_Text += line + m_LineEnd; }
    // Moves the text out, so it is the last call made on a writer.
    std::string Take() { return std::move(m_Text); }

private:
    const char* m_LineEnd;
    bool m_bLower;
    std::string m_Text;
};

// Keeps the low byte of each head value, so callers split wider values themselves.
std::vector<uint8_t> Fields(std::initializer_list<uint32_t> head,
                            const std::vector<uint8_t>& data) {
    std::vector<uint8_t> fields;
    for (uint32_t b : head)
        fields.push_back(static_cast<uint8_t>(b));
    fields.insert(fields.end(), data.begin(), data.end());
    return fields;
}

// Writes a base record of type 4 (upper 16 address bits) or 2 (segment, in units of 16 bytes). The
// value must fit in 16 bits.
void IntelBase(CWriter& out, uint32_t type, uint32_t value) {
    out.Line(":",
             {2, 0, 0, static_cast<uint8_t>(type), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value)},
             false);
}

void IntelData(CWriter& out, uint32_t offset, const std::vector<uint8_t>& bytes) {
    out.Line(":",
             Fields({static_cast<uint32_t>(bytes.size()), offset >> 8, offset & 0xFF, 0}, bytes),
             false);
}

// Writes a base only when the upper 16 bits change, starting from the 0 a reader assumes. A record
// that crosses a 64K boundary is not split: it runs on into the next page, and ReadIntelHexImage
// carries the address over in the same way.
std::string WriteIntelLinear(const RecordFileLayout& layout, const std::vector<Record>& records,
                             std::mt19937& random) {
    CWriter out(layout, random);
    uint32_t upper = 0;
    // May equal the number of records, in which case no start record is written.
    const auto startAt = layout.quirks ? Draw(random, 0, static_cast<uint32_t>(records.size())) : 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (layout.quirks && i == startAt)
            out.Line(":", {4, 0, 0, 5, 0, 0, 0x12, 0x34}, false);
        // A false base put right at once, and the right one said again for nothing.
        const bool decoy = layout.quirks && OneIn(random, 16);
        if (decoy)
            IntelBase(out, 4, Draw(random, 0, 0xFFFF));
        const uint32_t wanted = r.address >> 16;
        // After a decoy the right base has to follow even if upper already matches, or the data
        // would land at the false one.
        if (decoy || wanted != upper || (layout.quirks && OneIn(random, 16))) {
            IntelBase(out, 4, wanted);
            upper = wanted;
        }
        IntelData(out, r.address & 0xFFFF, r.bytes);
    }
    if (layout.quirks)
        IntelBase(out, 4, Draw(random, 0, 0xFFFF)); // a base no record follows
    out.Raw(":00000001FF");
    return out.Take();
}

// Addresses must lie below 0x100000. The current segment is kept while it can hold the next record
// whole, so the offset never wraps within a record.
std::string WriteIntelSegment(const RecordFileLayout& layout, const std::vector<Record>& records,
                              std::mt19937& random) {
    CWriter out(layout, random);
    uint32_t segment = 0;
    for (const Record& r : records) {
        const auto last = static_cast<uint32_t>(r.address + r.bytes.size() - 1);
        // The segments that hold the whole record below offset 0xFFFF.
        const uint32_t lowest = last >= 0xFFFF ? (last - 0xFFFF + 15) / 16 : 0;
        // For 16 bytes at 0x12345 the last is 0x12354, which gives segments 0x236 to 0x1234:
        // 0x2360 + 0xFFFF still reaches the end, and 0x12340 is not past the start.
        const uint32_t highest = std::min<uint32_t>(r.address / 16, 0xFFFF);
        const bool fits = segment >= lowest && segment <= highest;
        if (!fits || (layout.quirks && OneIn(random, 16))) {
            // Half the time takes the segment of the record's 64K page, 0x1000 for 0x12345, moved
            // into the range if need be; otherwise any segment that fits.
            segment = OneIn(random, 2) ? std::clamp((r.address & ~0xFFFFu) / 16, lowest, highest)
                                       : Draw(random, lowest, highest);
            IntelBase(out, 2, segment);
        }
        IntelData(out, r.address - segment * 16, r.bytes);
    }
    out.Raw(":00000001FF");
    return out.Take();
}

std::string WriteSRecords(const RecordFileLayout& layout, const std::vector<Record>& records,
                          std::mt19937& random) {
    CWriter out(layout, random);
    if (layout.quirks)
        out.Line("S0", {6, 0, 0, 'Q', 'E', 'L'}, true);
    for (const Record& r : records) {
        // A record of no data anywhere in the address space, as some linkers write for a
        // section left empty: it defines no byte.
        if (layout.quirks && OneIn(random, 8)) {
            const uint32_t nowhere = Draw(random, 0, 0xFFFFFFFF);
            out.Line("S3",
                     {5, static_cast<uint8_t>(nowhere >> 24), static_cast<uint8_t>(nowhere >> 16),
                      static_cast<uint8_t>(nowhere >> 8), static_cast<uint8_t>(nowhere)},
                     true);
        }
        const auto count = static_cast<uint32_t>(r.bytes.size());
        // The shortest address field that holds the start, or a longer one where it fits.
        int type = r.address <= 0xFFFF ? 1 : r.address <= 0xFFFFFF ? 2 : 3;
        // A step up makes the count byte count + type + 3, which this limit keeps at 252 or less,
        // so it cannot overflow.
        while (layout.quirks && type < 3 && count + static_cast<uint32_t>(type) + 2 <= 251 &&
               OneIn(random, 3))
            ++type;
        // S1, S2 and S3 have 2, 3 and 4 address bytes. The count adds the checksum: 16 data bytes
        // in an S1 record give 16 + 2 + 1 = 19.
        const uint32_t bytes = static_cast<uint32_t>(type) + 1;
        std::vector<uint8_t> fields = {static_cast<uint8_t>(count + bytes + 1)};
        for (int i = static_cast<int>(bytes) - 1; i >= 0; --i)
            fields.push_back(static_cast<uint8_t>(r.address >> (8 * i)));
        fields.insert(fields.end(), r.bytes.begin(), r.bytes.end());
        const char head[3] = {'S', static_cast<char>('0' + type), 0};
        out.Line(head, fields, true);
    }
    out.Line("S9", {3, 0, 0}, true);
    return out.Take();
}

} // namespace

// The name tables are indexed by the enum values and must stay in their order. The seed is
// included so that a file can be made again from the text.
std::string RecordFileLayout::Describe() const {
    static const char* const kKinds[] = {"Intel hex (linear)", "Intel hex (segment)", "S-records"};
    static const char* const kOrders[] = {"ascending", "descending", "shuffled", "blocks shuffled"};
    std::ostringstream text;
    text << kKinds[kind] << ", " << kOrders[order] << ", base 0x" << std::hex << base << ", size 0x"
         << size << std::dec << ", record length "
         << (recordLength ? std::to_string(recordLength) : std::string("1..255"))
         << (holes ? ", holes" : "") << (overwrite ? ", overwritten" : "")
         << (quirks ? ", quirks" : "") << ", seed " << seed;
    return text.str();
}

std::string MakeRecordFile(const RecordFileLayout& layout) {
    return MakeRecordFile(std::vector<RecordFileLayout>{layout});
}

// Needs at least one part. The first decides the format, the quirks and the writer's seed, while
// each part is cut and ordered by a generator of its own, so adding a part leaves the records of
// the others unchanged. Parts should share one kind, since record lengths are limited by the
// part's kind and not by the writer's.
std::string MakeRecordFile(const std::vector<RecordFileLayout>& parts) {
    const RecordFileLayout& layout = parts.front();
    std::mt19937 random(layout.seed);
    std::vector<Record> records;
    for (const RecordFileLayout& part : parts) {
        std::mt19937 partRandom(part.seed);
        std::vector<Record> some = CutRecords(part, partRandom);
        Arrange(some, part.order, partRandom);
        if (part.overwrite)
            Overwrite(some, partRandom);
        records.insert(records.end(), some.begin(), some.end());
    }
    switch (layout.kind) {
    case RecordFileLayout::INTEL_LINEAR: return WriteIntelLinear(layout, records, random);
    case RecordFileLayout::INTEL_SEGMENT: return WriteIntelSegment(layout, records, random);
    case RecordFileLayout::S_RECORDS: return WriteSRecords(layout, records, random);
    }
    return {};
}

RecordFileLayout RandomRecordLayout(std::mt19937& random, uint32_t largest) {
    RecordFileLayout layout;
    layout.kind = static_cast<RecordFileLayout::Kind>(Draw(random, 0, 2));
    layout.order = static_cast<RecordFileLayout::Order>(Draw(random, 0, 3));
    // Mostly small files, some of every size up to the largest.
    const uint32_t scale = Draw(random, 8, 31 - static_cast<uint32_t>(__builtin_clz(largest)));
    // The scale runs from 8 to the highest bit of largest, so largest must be at least 256. For
    // 0x100000 it is 8 to 20, each equally likely, which makes small sizes common.
    layout.size = Draw(random, 1, std::min<uint32_t>(largest, 1u << scale));
    const uint64_t top = layout.kind == RecordFileLayout::INTEL_SEGMENT ? 0x100000 : 0x100000000;
    if (layout.size > top)
        layout.size = static_cast<uint32_t>(top);
    // The highest base at which the file still ends within the address space.
    const uint64_t room = top - layout.size;
    auto upTo = [&](uint64_t most) {
        return Draw(random, 0, static_cast<uint32_t>(std::min<uint64_t>(most, 0xFFFFFFFF)));
    };
    switch (Draw(random, 0, 4)) {
    case 0: layout.base = 0; break;
    case 1: { // just below a page boundary
        // Puts the start 1 to 300 bytes before a 64K boundary, so that the crossing comes early:
        // page 2 less 10 gives 0x1FFF6.
        const uint64_t pages = room >> 16;
        const uint64_t below =
            pages == 0 ? upTo(room)
                       : (uint64_t{Draw(random, 1, static_cast<uint32_t>(pages))} << 16) -
                             Draw(random, 1, 300);
        layout.base = static_cast<uint32_t>(std::min(below, room));
        break;
    }
    case 2: // up to the very top
        // Leaves at most 0x1000 bytes above the file; a draw of 0 makes it end exactly at the top.
        layout.base = static_cast<uint32_t>(room - upTo(std::min<uint64_t>(room, 0x1000)));
        break;
    default: layout.base = upTo(room); break;
    }
    layout.recordLength = OneIn(random, 2) ? 0 : static_cast<int>(Draw(random, 1, 255));
    layout.holes = OneIn(random, 3);
    layout.overwrite = OneIn(random, 3);
    layout.quirks = OneIn(random, 2);
    layout.seed = random();
    return layout;
}

// Reads data, end, linear base and start records, and returns false for other types, segment bases
// included. Digits must be capitals. Records are applied in file order, so later bytes replace
// earlier ones.
bool ReadIntelHexImage(const std::string& text, PageImages& image) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    uint32_t upper = 0;
    uint8_t b[4 + 256 + 1];
    for (size_t at = 0; (at = text.find(':', at)) != std::string::npos;) {
        size_t n = 0;
        for (++at; at + 1 < text.size() && n < sizeof b; at += 2) {
            const int high = digit(text[at]), low = digit(text[at + 1]);
            if (high < 0 || low < 0)
                break;
            b[n++] = static_cast<uint8_t>(high << 4 | low);
        }
        // Four header bytes, the data and the checksum make count + 5: a count of 16 needs 21
        // bytes.
        if (n < 5 || n != b[0] + 5u)
            return false;
        const uint32_t count = b[0];
        const uint32_t offset = uint32_t{b[1]} << 8 | b[2];
        if (b[3] == 4) {
            upper = uint32_t{b[4]} << 8 | b[5];
        } else if (b[3] == 0) {
            PageImage* page = nullptr;
            uint32_t pageNumber = 0;
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t address = (upper << 16) + offset + i;
                // Looks the page up again only when the address enters another 64K, as it can in
                // the middle of a record.
                if (!page || address >> 16 != pageNumber) {
                    pageNumber = address >> 16;
                    page = &image[pageNumber];
                }
                const uint32_t k = address & 0xFFFF;
                page->data[k] = b[4 + i];
                // One mask bit per byte marks it as defined: offset 10 is bit 2 of mask byte 1.
                page->mask[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
            }
        } else if (b[3] != 1 && b[3] != 5) {
            return false;
        }
    }
    return true;
}

// Lets srec_cat turn the file into Intel hex with linear addresses and reads that back with
// ReadIntelHexImage. Its -multiple option accepts files that define an address more than once.
bool ReadWithSrecord(const std::string& path, const char* format, const std::string& scratch,
                     PageImages& image, std::string& error) {
    // The scratch string is used as a plain prefix, so it must end with a separator. The names are
    // fixed, so calls running at once need different prefixes.
    const std::string out = scratch + "srecord.hex";
    const std::string log = scratch + "srecord.log";
    // Started straight, without a shell: the tests run it hundreds of times.
    std::vector<std::string> args = {"srec_cat", "-multiple",         path,      format, "-o", out,
                                     "-intel",   "-address-length=4", "-obs=255"};
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged until the process is started.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the tool's standard error to the log, which becomes the error text on failure.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const bool started =
        posix_spawnp(&child, "srec_cat", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Stays -1 when the tool did not start, so that case and a failed exit take the same path
    // below.
    int status = -1;
    if (started && waitpid(child, &status, 0) != child)
        status = -1;
    if (status != 0) {
        error = ReadFileText(log);
        return false;
    }
    // Cleared only once the tool has succeeded, so a failure before this leaves the caller's image
    // as it was.
    image.clear();
    if (!ReadIntelHexImage(ReadFileText(out), image)) {
        error = "cannot read srec_cat's output";
        return false;
    }
    return true;
}
