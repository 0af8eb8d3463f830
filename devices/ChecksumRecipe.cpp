/*
 * Adds up masked bytes of an image in the blocks that a recipe lists, starting from the recipe's
 * initial sum. Both methods read that sum as the first value, so the stream must stand at the
 * start of the body before either call.
 */
#include "devices/ChecksumRecipe.h"

#include "platform/UiServices.h"

int CChecksumRecipe::ReadInit(CXformRecord& record, uint32_t& value) {
    uint32_t init = record.ReadDword();
    if (record.Failed()) {
        record.ReportBadFile();
        return 0;
    }
    value = init;
    return 1;
}

int CChecksumRecipe::Calc(CXformRecord& record, const uint8_t* data, size_t len, uint16_t& sum) {
    uint32_t total = record.ReadDword();
    uint32_t blocks = record.ReadDword();
    if (record.Failed() || blocks == 0) {
        record.ReportBadFile();
        return 0;
    }
    uint64_t position = 0;
    for (uint32_t b = 0; b < blocks; ++b) {
        record.ReadWord(); // first word, not used
        record.ReadWord(); // second word, not used
        uint32_t rows = record.ReadWord();
        uint32_t bytesPerRow = record.ReadWord();
        uint16_t mask = record.ReadWord();
        record.ReadWord(); // last word, not used
        if (record.Failed()) {
            record.ReportBadFile();
            return 0;
        }
        // With two blocks of 2 rows by 10 bytes, the first covers 18 to 37 and the second starts
        // at 56.
        position += kBlockGap;
        uint64_t bytes = static_cast<uint64_t>(rows) * bytesPerRow;
        // Checked in 64 bits before any byte of the block is read; a block may end exactly at len.
        if (position + bytes > len) {
            ErrorBox(IDS_FILE_INVALID_FOR_TYPE);
            return 0;
        }
        for (uint64_t i = 0; i < bytes; ++i, ++position) {
            // Each byte counts as a signed value widened to 16 bits.
            auto widened =
                static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(data[position])));
            // Byte 0x80 widens to 0xFF80: mask 0xFFFF adds all of it, mask 0x00FF adds 0x80.
            total += widened & mask;
        }
    }
    // Only the low 16 bits count, so overflow of the total does no harm.
    sum = static_cast<uint16_t>(total);
    return 1;
}
