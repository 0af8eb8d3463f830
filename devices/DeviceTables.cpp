/*
 * Turns the small codes of a device record into names, formats, widths, masks and filter answers
 * through fixed tables and switches. The lookups change nothing, so their order is free. Names
 * come from the string table at a base number plus the code. Required and default formats share
 * one kind-to-format switch and differ only in when they consult it.
 */
#include "devices/DeviceTables.h"

#include "platform/ProgrammerFamilies.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Holds 76 codes in list order, so a position is not a code: position 1 holds 53.
constexpr int kManufacturerTable[] = {
    0,  53, 1,  75, 2,  58, 3,  49, 60, 4,  66, 5,  6,  62, 39, 7,  8,  9,  10,
    64, 71, 38, 69, 56, 11, 52, 40, 43, 61, 12, 34, 46, 13, 45, 14, 65, 15, 16,
    48, 17, 73, 59, 18, 19, 54, 20, 68, 50, 67, 72, 21, 63, 22, 24, 25, 26, 27,
    28, 29, 74, 44, 76, 51, 30, 23, 70, 57, 31, 32, 33, 35, 55, 41, 36, 47, 37,
};

constexpr int kCategoryTable[] = {
    0,   144, 145, 146, 147, 148, 149, 150, 16,  17,  18,  32,  33,  37,
    34,  35,  36,  48,  64,  80,  81,  82,  96,  97,  98,  99,  105, 100,
    101, 102, 103, 104, 128, 129, 112, 113, 114, 115, 176, 240,
};

constexpr int kPackageTable[] = {
    0,   144, 145, 180, 18,  53,  147, 151, 38, 16,  17, 148, 119, 35, 161,
    36,  34,  152, 150, 120, 146, 192, 41,  40, 116, 54, 176, 178, 19, 128,
    129, 32,  33,  114, 52,  39,  112, 113, 51, 118, 80, 81,  177, 48, 49,
    55,  50,  193, 179, 64,  65,  149, 115, 96, 97,  99, 66,  117, 98, 37,
};

constexpr int kPackageCodes[] = {
    0,   16,  17,  18,  19,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  48,
    49,  50,  51,  52,  53,  54,  55,  64,  65,  66,  80,  81,  96,  97,  98,  99,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 128, 129, 144, 145, 146, 147, 148,
    149, 150, 151, 152, 160, 161, 176, 177, 178, 179, 180, 192, 193,
};

// Kind (low 7 bits) to format code; 3 for kinds without a format.
int FormatOfKind(int kind) {
    switch (kind) {
    case 1: return 4;
    case 2: return 6;
    case 3: return 7;
    case 4: return 11;
    case 5: return 12;
    case 6: return 13;
    case 7: return 14;
    case 8: return 15;
    case 9: return 16;
    case 10: return 17;
    case 11: return 18;
    case 12: return 19;
    case 13: return 23;
    case 14: return 22;
    case 15: return 21;
    case 17: return 8;
    case 20: return 26;
    case 21: return 5;
    default: return 3;
    }
}

template <size_t N> bool Contains(const int (&table)[N], int code) {
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

} // namespace

std::span<const int> ManufacturerTable() { return kManufacturerTable; }
std::span<const int> CategoryTable() { return kCategoryTable; }
std::span<const int> PackageTable() { return kPackageTable; }
std::span<const int> PackageCodes() { return kPackageCodes; }

bool IsManufacturerCode(int code) { return code >= 0 && code < kManufacturerCount; }
bool IsCategoryCode(int code) { return Contains(kCategoryTable, code); }
// Searches the named codes rather than the filter list, so 160, which that list lacks, is
// accepted.
bool IsPackageCode(int code) { return Contains(kPackageCodes, code); }

// Long and short names lie 500 apart: code 5 has strings 2005 and 2505.
std::string ManufacturerLongName(int code) { return LoadString(2000 + code); }
std::string ManufacturerShortName(int code) { return LoadString(2000 + 500 + code); }
std::string CategoryName(int code) { return LoadString(3000 + code); }
std::string PackageName(int code) { return LoadString(5000 + code); }

bool GroupFilterPasses(int filter, int code) {
    // Clearing the low four bits gives a code's group: 147 becomes 144, so filter 144 passes 147,
    // while filter 147 does not pass 144.
    return filter == 0 || filter == code || filter == (code & ~0x0F);
}

int RequiredFormatOfKind(uint8_t kind) {
    int low = kind & 0x7F;
    // These kinds require their format whatever the high bit says: 0x0D and 0x8D both give 23.
    switch (low) {
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
    case 21: return FormatOfKind(low);
    default: break;
    }
    bool required = (kind & 0x80) != 0;
    // The remaining kinds require their format only with the high bit set: 0x81 gives 4 and 0x01
    // gives 3, though DefaultFormatOfKind proposes 4 for both.
    if (required && ((low >= 1 && low <= 11) || low == 17))
        return FormatOfKind(low);
    return 3;
}

int DefaultFormatOfKind(uint8_t kind) { return FormatOfKind(kind & 0x7F); }

uint8_t DataWidthOfBits(uint8_t bits) { return bits == 16 || bits == 32 ? bits : 8; }

int WidthCodeOfBits(uint8_t bits) {
    switch (DataWidthOfBits(bits)) {
    case 16: return 1;
    case 32: return 2;
    default: return 0;
    }
}

uint16_t DataMaskOfCode(uint16_t code) {
    // Code 0 gives a zero mask, but an unlisted one such as 1 gives 0xFFFF. 0x0102 counts as 2 and
    // gives 0x0FFF.
    switch (code & 0xFF) {
    case 0: return 0x0000;
    case 2: return 0x0FFF;
    case 3: return 0x3FFF;
    case 4: return 0x01FF;
    default: return 0xFFFF;
    }
}

uint32_t ModelSupportBit(int model) { return ModelRow(model).supportBit; }
