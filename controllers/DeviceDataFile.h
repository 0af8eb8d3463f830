#pragma once
// The device-data files "QE4R.BIN" and "QE4X.BIN" that the Vireo takes before it works on a
// device. Layout, all numbers little-endian:
//
//   0      u16  version, 0
//   2      u8   highest record number N (records 1 to N)
//   n x 8  u32  offset of record n's data from the start of the file
//   n x 8 + 4   u32 size of record n's data; 0 or 0xFFFFFFFF: no such record
//
// A record's data goes to the programmer byte for byte. Every directory entry is checked
// against the file's length before a byte of it is used, so a cut or damaged file is refused
// instead of being streamed past its end.

#include "buffer/BinStream.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDeviceDataFile {
public:
    enum Status : int {
        DDF_OK = 0,
        DDF_CANT_OPEN = 1, // message 407
        DDF_INVALID = 2,   // message 408, or a read that failed (GetError)
    };
    static constexpr uint16_t kVersion = 0;
    static constexpr uint32_t kEntrySize = 8;
    static constexpr uint32_t kNoRecord = 0xFFFFFFFF;
    static constexpr uint32_t kHighestNumber = 255;

    // Opens the file and reads its header.
    int Open(const std::string& path);
    // The header accepts record n: version 0 and 1 <= n <= the highest record number.
    int CheckNumber(uint32_t n) const;
    // Record n's data; its directory entry must lie in the file, name a record, and its data
    // must end inside the file.
    int ReadRecord(uint32_t n, std::vector<uint8_t>& data);

    // Why the open or a read failed (errno); 0 when every byte asked for was read.
    int GetError() const { return m_in.LastError(); }
    uint16_t GetVersion() const { return m_version; }
    uint8_t GetHighest() const { return m_highest; }
    uint64_t GetLength() const { return m_length; }

    // The bytes of a file holding these records (numbers 1 to 255, none empty), the data
    // behind the directory in record order.
    static std::vector<uint8_t> BuildImage(const std::map<uint32_t, std::vector<uint8_t>>& records);

private:
    CBinInStream m_in;
    uint64_t m_length = 0;
    uint16_t m_version = 0;
    uint8_t m_highest = 0;
    bool m_headerRead = false;
};
