#pragma once
// Object files of record formats made the way real tools and real hands make them: records of
// any length from 1 to 255 at any base, in address order or not, with holes, with records
// written again later, and with the address records, start records, letter case and line ends
// that files in the wild carry. A layout and its seed give the same file every time.
//
// Every file keeps to what both Qel and srecord read alike: no record runs past address
// 0xFFFFFFFF, and a record under an Intel hex segment base never passes offset 0xFFFF (srecord
// wraps it within the segment, Qel runs on).

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

struct RecordFileLayout {
    enum Kind { INTEL_LINEAR, INTEL_SEGMENT, S_RECORDS };
    enum Order { ASCENDING, DESCENDING, SHUFFLED, BLOCKS_SHUFFLED };

    Kind kind = INTEL_LINEAR;
    Order order = ASCENDING;
    uint32_t base = 0;
    // Bytes from the base to the end of the last record, holes included.
    uint32_t size = 0;
    // Every record this long (the last may be shorter); 0: each drawn from 1 to 255.
    int recordLength = 0;
    // Some records left out.
    bool holes = false;
    // Some records written again, further on in the file, over part of what they held.
    bool overwrite = false;
    // Address records repeated, false ones put right at once, start records, lower-case digits,
    // LF line ends, S-records of a longer address type than needed, S-records of no data
    // anywhere in the address space.
    bool quirks = false;
    uint32_t seed = 1;

    // Says the layout in a few words, for a failure message.
    std::string Describe() const;
    // The format key of srec_cat for the file.
    const char* SrecordFormat() const { return kind == S_RECORDS ? "-motorola" : "-intel"; }
};

// The text of the file.
std::string MakeRecordFile(const RecordFileLayout& layout);
// A file of several parts one after the other, each laid out as it says; the first part's kind,
// quirks and seed make the file's.
std::string MakeRecordFile(const std::vector<RecordFileLayout>& parts);

// A layout drawn at random, of at most largest bytes; segment files stay below 1 MiB.
RecordFileLayout RandomRecordLayout(std::mt19937& random, uint32_t largest);

// A memory image by pages of 64 KiB: each page's bytes and one defined bit a byte, least
// significant first.
struct PageImage {
    std::vector<uint8_t> data = std::vector<uint8_t>(0x10000);
    std::vector<uint8_t> mask = std::vector<uint8_t>(0x2000);
};
using PageImages = std::map<uint32_t, PageImage>;

// The image an Intel hex text with linear address records holds (what srec_cat writes with
// -address-length=4); false on a record it cannot read.
bool ReadIntelHexImage(const std::string& text, PageImages& image);

// srec_cat's reading of a file, later records winning, as an image; false, with srec_cat's
// complaint in error, when it fails.
bool ReadWithSrecord(const std::string& path, const char* format, const std::string& scratch,
                     PageImages& image, std::string& error);
