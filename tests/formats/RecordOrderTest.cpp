// Record files whose records are not in address order: however they are ordered, a file
// loads in one parse and holds byte for byte what the sorted file holds, as srecord's
// srec_cmp sees it, over several pages and up to the top of the 32-bit space, every record
// format of the reader base alike. It holds with the page store's memory as it is and made
// small enough that pages leave it every way they can. A sparse file costs what its data cost,
// not its span.

#include "tests/formats/FormatTestSupport.h"
#include "tests/support/ScopedPageLimits.h"

#include "buffer/PageAssembler.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

// Over several pages, across page boundaries and up to the last byte of the address space;
// one page more than half full.
const std::vector<Piece> kPieces = {
    {0x0, Counting(0x2400)},          {0x1FFC0, Counting(0x80, 1)}, {0x30000, Counting(0x9000, 6)},
    {0x50005, Counting(0x333, 2)},    {0x7FFF0, Counting(0x30, 3)}, {0xFFFEFFA0, Counting(0xC0, 4)},
    {0xFFFFFF00, Counting(0x100, 5)},
};

// For the formats of 16-bit addresses, at even addresses for the word-wide one.
const std::vector<Piece> k16BitPieces = {
    {0x0, Counting(0x400)}, {0x2346, Counting(0x82, 1)}, {0xFF00, Counting(0x100, 2)}};

// The page store as it is, and small: two pages whole in memory, compact pages of 64 bytes
// and 256 in all, a log written 512 bytes at a time.
struct Memory {
    const char* name;
    CPageAssembler::Limits limits;
};
const Memory kMemories[] = {{"default memory", CPageAssembler::Limits{}},
                            {"small memory", CPageAssembler::Limits{2, 64, 256, 512}}};

int RunCommand(const std::string& command, const std::string& log) {
    return std::system((command + " 2>" + log).c_str());
}

std::string Hex(uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << value;
    return text.str();
}

// A file cut into records that each carry their own address, with what comes before and
// after them.
struct Units {
    std::string head;
    std::vector<std::string> records;
    std::string tail;
};

// srec_cat's Intel hex: each data record takes the extended linear record in force with it.
Units IntelUnits(const std::string& text) {
    Units units;
    std::istringstream in(text);
    std::string linear;
    for (std::string line; std::getline(in, line);) {
        std::string type = line.size() >= 9 ? line.substr(7, 2) : "";
        if (type == "04")
            linear = line + "\n";
        else if (type == "00")
            units.records.push_back(linear + line + "\n");
        else
            units.tail += line + "\n";
    }
    return units;
}

// S-records and extended Tektronix records carry their addresses: data records move, the
// rest stays where it was.
Units LineUnits(const std::string& text, const std::function<bool(const std::string&)>& data) {
    Units units;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (data(line))
            units.records.push_back(line + "\n");
        else if (units.records.empty())
            units.head += line + "\n";
        else
            units.tail += line + "\n";
    }
    return units;
}

// A TI tagged record: its fields, the checksum field and "F".
std::string TaggedRecord(const std::string& fields) {
    unsigned sum = 0;
    for (char c : fields + "7")
        sum += static_cast<unsigned char>(c);
    char check[8];
    std::snprintf(check, sizeof check, "%04X", (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
    return fields + "7" + check + "F\n";
}

// TI tagged records of eight words, each with its own load address.
Units TaggedUnits(const std::vector<Piece>& pieces) {
    Units units;
    for (const Piece& piece : pieces) {
        for (size_t at = 0; at < piece.bytes.size(); at += 16) {
            char fields[8];
            std::snprintf(fields, sizeof fields, "9%04X",
                          static_cast<unsigned>(piece.address + at) & 0xFFFF);
            std::string record = fields;
            for (size_t i = at; i < std::min(piece.bytes.size(), at + 16); i += 2)
                record += "B" + HexByte(piece.bytes[i]) + HexByte(piece.bytes[i + 1]);
            units.records.push_back(TaggedRecord(record));
        }
    }
    units.tail = ":\n";
    return units;
}

struct RecordFormat {
    const char* name;
    int code;
    const char* srecord; // srec_cat's name of the format
    const char* options; // srec_cat's options writing it
    std::function<Units(const std::string&)> split;
    // The format a loaded file is saved in (extended Tektronix writes 24-bit addresses only).
    int saveCode;
    const char* saveSrecord;
    const std::vector<Piece>& pieces;
    // Writes the sorted records itself where srec_cat's records cannot be moved one by one.
    std::function<Units(const std::vector<Piece>&)> write;
};

const RecordFormat kFormats[] = {
    {"IntelHex", FORMAT_INTEL_HEX, "-intel", "-address-length=4", IntelUnits, FORMAT_INTEL_HEX,
     "-intel", kPieces, nullptr},
    {"SRecords", FORMAT_MOTOROLA_HEX, "-motorola", "-address-length=4",
     [](const std::string& text) {
         return LineUnits(text, [](const std::string& l) {
             return l.size() > 2 && l[0] == 'S' && l[1] >= '1' && l[1] <= '3';
         });
     },
     FORMAT_MOTOROLA_HEX, "-motorola", kPieces, nullptr},
    {"ExtendedTektronix", FORMAT_EXT_TEKTRONIX, "-tektronix-extended", "",
     [](const std::string& text) {
         return LineUnits(text, [](const std::string& l) { return l.size() > 3 && l[3] == '6'; });
     },
     FORMAT_MOTOROLA_HEX, "-motorola", kPieces, nullptr},
    // A Tektronix file ends with a termination record, which srec_cat writes with a start address.
    {"Tektronix", FORMAT_TEKTRONIX, "-tektronix", "-execution-start-address=0",
     [](const std::string& text) {
         // Data records carry a byte count; the end record's is 0.
         return LineUnits(text, [](const std::string& l) {
             return l.size() > 7 && l[0] == '/' && l.substr(5, 2) != "00";
         });
     },
     FORMAT_MOTOROLA_HEX, "-motorola", k16BitPieces, nullptr},
    {"TiTagged", FORMAT_TEXAS_TAGS, "-ti-tagged", "", nullptr, FORMAT_MOTOROLA_HEX, "-motorola",
     k16BitPieces, TaggedUnits},
};

struct Order {
    const char* name;
    std::function<std::vector<std::string>(std::vector<std::string>)> arrange;
};

const Order kOrders[] = {
    {"Sorted", [](std::vector<std::string> r) { return r; }},
    {"Reversed",
     [](std::vector<std::string> r) {
         std::reverse(r.begin(), r.end());
         return r;
     }},
    {"Shuffled",
     [](std::vector<std::string> r) {
         std::mt19937 random(7);
         std::shuffle(r.begin(), r.end(), random);
         return r;
     }},
    // Two sections written turn about, as concatenated objects place them.
    {"Interleaved",
     [](std::vector<std::string> r) {
         std::vector<std::string> out;
         size_t half = r.size() / 2;
         for (size_t i = 0; i < half || half + i < r.size(); ++i) {
             if (i < half)
                 out.push_back(r[i]);
             if (half + i < r.size())
                 out.push_back(r[half + i]);
         }
         return out;
     }},
};

class RecordOrderTest : public FormatTest {
protected:
    // The pieces as srec_cat writes them, sorted, in a format.
    std::string WriteSorted(const std::vector<Piece>& pieces, const RecordFormat& format) {
        if (format.write) {
            const Units units = format.write(pieces);
            std::string text = units.head;
            for (const std::string& record : units.records)
                text += record;
            const std::string out = Path(std::string("sorted.") + format.name);
            WriteFileText(out, text + units.tail);
            return out;
        }
        std::string command = "srec_cat";
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::string piecePath = Path("piece" + std::to_string(i) + ".bin");
            WriteFileText(piecePath, std::string(pieces[i].bytes.begin(), pieces[i].bytes.end()));
            command += " " + piecePath + " -binary -offset " + Hex(pieces[i].address);
        }
        std::string out = Path(std::string("sorted.") + format.name);
        command += " -o " + out + " " + format.srecord + " " + format.options;
        EXPECT_EQ(RunCommand(command, Path("srec_cat.log")), 0)
            << ReadFileText(Path("srec_cat.log"));
        return out;
    }

    // srec_cmp's verdict: both files hold the same bytes at the same addresses.
    void ExpectSame(const std::string& a, const char* aFormat, const std::string& b,
                    const char* bFormat) {
        std::string log = Path("srec_cmp.log");
        EXPECT_EQ(RunCommand("srec_cmp " + a + " " + aFormat + " " + b + " " + bFormat, log), 0)
            << a << " differs from " << b << ": " << ReadFileText(log);
    }
    // A file Qel saved from a file of format holds what the sorted file holds.
    void ExpectSaved(const std::string& saved, const std::string& sorted,
                     const RecordFormat& format) {
        ExpectSame(saved, format.saveSrecord, sorted, format.srecord);
    }

    // Opens a file and saves it in the format's save format.
    std::string LoadAndSave(const std::string& path, const RecordFormat& format) {
        OpenPath(path, format.code);
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_TRUE(m_ui.Errors().empty());
        std::string saved = Path(std::string("qel.") + format.name);
        m_doc->GetObjFile().SetFormat(format.saveCode);
        EXPECT_TRUE(m_doc->OnSaveDocument(saved.c_str()));
        return saved;
    }
};

TEST_F(RecordOrderTest, EveryRecordOrderLoadsInOneParseAsTheSortedFile) {
    for (const RecordFormat& format : kFormats) {
        const std::string sorted = WriteSorted(format.pieces, format);
        const Units units =
            format.write ? format.write(format.pieces) : format.split(ReadFileText(sorted));
        ASSERT_GT(units.records.size(), 30u) << format.name;
        for (const Order& order : kOrders) {
            std::string text = units.head;
            for (const std::string& record : order.arrange(units.records))
                text += record;
            text += units.tail;
            const std::string path = Path(std::string(order.name) + "." + format.name);
            WriteFileText(path, text);
            ExpectSame(path, format.srecord, sorted, format.srecord);
            for (const Memory& memory : kMemories) {
                SCOPED_TRACE(std::string(format.name) + " " + order.name + ", " + memory.name);
                ScopedPageLimits limits(memory.limits);
                OpenPath(path, format.code);
                CObjFileRead* reader = m_doc->GetObjFile().GetReader();
                for (const Piece& piece : format.pieces)
                    EXPECT_EQ(Bytes(piece.address, piece.bytes.size()), piece.bytes)
                        << Hex(piece.address);
                EXPECT_EQ(reader->GetParseCount(), 1u);
                ExpectSaved(LoadAndSave(path, format), sorted, format);
            }
        }
    }
}

TEST_F(RecordOrderTest, SettingsChangedAfterLoadingReadTheFileAgain) {
    const RecordFormat& intel = kFormats[0];
    // Below the top of the space, where srec_cat cannot move data down.
    const std::vector<Piece> pieces(kPieces.begin(), kPieces.end() - 2);
    ASSERT_EQ(pieces.back().address, 0x7FFF0u);
    const std::string sorted = WriteSorted(pieces, intel);
    Units units = intel.split(ReadFileText(sorted));
    std::string text;
    for (const std::string& record : kOrders[2].arrange(units.records))
        text += record;
    WriteFileText(Path("shuffled.hex"), text + units.tail);

    struct Change {
        const char* name;
        std::function<void(CurrentFileSettings&)> set;
        const char* srecordFilter; // what srec_cat makes of the sorted file under the change
    };
    const Change changes[] = {
        {"inverted", [](CurrentFileSettings& v) { v.polarity = POLARITY_INVERTED; }, "-xor 0xFF"},
        {"file address 0x10", [](CurrentFileSettings& v) { v.fileAddress = 0x10; },
         "-exclude 0 0x10 -offset -0x10"},
    };
    for (const Memory& memory : kMemories) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", " + memory.name);
            ScopedPageLimits limits(memory.limits);
            OpenPath(Path("shuffled.hex"), FORMAT_INTEL_HEX);
            CObjFileRead* reader = m_doc->GetObjFile().GetReader();
            EXPECT_EQ(Bytes(0, 4),
                      std::vector<uint8_t>(kPieces[0].bytes.begin(), kPieces[0].bytes.begin() + 4));
            CurrentFileSettings values = m_doc->GetCurrentFileSettings();
            change.set(values);
            m_doc->ApplyCurrentFileSettings(values);
            const std::string saved = Path("changed.hex");
            m_doc->GetObjFile().SetFormat(FORMAT_INTEL_HEX);
            ASSERT_TRUE(m_doc->OnSaveDocument(saved.c_str()));
            EXPECT_EQ(reader, m_doc->GetObjFile().GetReader());
            const std::string expected = Path("expected.hex");
            ASSERT_EQ(RunCommand("srec_cat " + sorted + " -intel " + change.srecordFilter + " -o " +
                                     expected + " -intel -address-length=4",
                                 Path("srec_cat.log")),
                      0)
                << ReadFileText(Path("srec_cat.log"));
            ExpectSame(saved, "-intel", expected, "-intel");
        }
    }
}

TEST_F(RecordOrderTest, ASparseFileCostsItsDataNotItsSpan) {
    const std::vector<Piece> pieces = {{0x0, Counting(4, 1)}, {0xFFFFFF00, Counting(4, 9)}};
    for (const RecordFormat& format : kFormats) {
        if (&format.pieces != &kPieces)
            continue; // the top of the space is beyond 16-bit addresses
        SCOPED_TRACE(format.name);
        const std::string sorted = WriteSorted(pieces, format);
        ExpectSaved(LoadAndSave(sorted, format), sorted, format);
        // The parse brings in the page pair at 0 and the save the pair at the top; the 65532
        // pages between them hold nothing and are never loaded.
        const CObjFileRead* reader = m_doc->GetObjFile().GetReader();
        EXPECT_EQ(m_doc->GetObjFile().GetHighAddress(), 0xFFFFFF03u);
        EXPECT_LE(reader->GetPageLoadCount(), 3u);
    }
}

TEST_F(RecordOrderTest, TheLastRecordForAByteWinsWhateverWayItsPageTakes) {
    // Intel hex records of two hundred pages, each page's three records on the same bytes
    // with different values, twenty records apart amid the others': the page changes its way
    // (to the log, as the memory is small and full) while its second record is still waiting
    // to go in and before its third comes. Every byte holds what the last record for it said.
    ScopedPageLimits limits(kMemories[1].limits);
    std::mt19937 random(5);
    std::map<uint32_t, uint8_t> image;
    auto record = [](uint32_t address, const std::vector<uint8_t>& bytes) {
        return IntelRecord(
                   4, 0,
                   {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16)}) +
               IntelRecord(0, static_cast<uint16_t>(address), bytes);
    };
    // Page 1 more than half full first: it leaves for its swap file when room is needed.
    std::string text;
    for (uint32_t at = 0; at < 0x9000; at += 32) {
        const std::vector<uint8_t> bytes = Counting(32, static_cast<uint8_t>(at >> 5));
        for (uint32_t k = 0; k < 32; ++k)
            image[0x10000 + at + k] = bytes[k];
        text += record(0x10000 + at, bytes);
    }
    std::multimap<uint32_t, std::string> timeline;
    for (uint32_t n = 0; n < 200; ++n) {
        const uint32_t address = (2 + n) * 0x10000 + 0x40;
        for (uint32_t turn = 0; turn < 3; ++turn) {
            std::vector<uint8_t> bytes(16);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            for (uint32_t k = 0; k < 16; ++k)
                image[address + k] = bytes[k];
            timeline.emplace(3 * n + 20 * turn, record(address, bytes));
        }
    }
    for (const auto& [when, line] : timeline)
        text += line;
    OpenText(text + kIntelEnd, FORMAT_INTEL_HEX);
    ASSERT_EQ(ReadState(), READ_OPEN);
    int wrong = 0;
    for (const auto& [address, value] : image) {
        const std::vector<uint8_t> got = Bytes(address, 1);
        if (got[0] != value && ++wrong <= 5)
            ADD_FAILURE() << "byte at " << Hex(address) << " is " << Hex(got[0])
                          << ", the last record said " << Hex(value);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m_doc->GetObjFile().GetReader()->GetParseCount(), 1u);
    EXPECT_EQ(m_doc->GetObjFile().GetPageState(1), PAGE_SWAPPED);
}

} // namespace
