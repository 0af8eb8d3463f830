#pragma once
// Special bytes in memory, with a transfer that fails on request, recording every transfer.

#include "specials/SpecialBytes.h"

#include <map>
#include <vector>

class CFakeSpecialBytes : public ISpecialBytes {
public:
    std::map<uint32_t, uint8_t> bytes;
    int failAtTransfer = -1; // counted from 0; -1 never
    int transfers = 0;
    std::vector<uint32_t> writes; // addresses written, in order

    uint8_t At(uint32_t a) const {
        auto it = bytes.find(a);
        return it == bytes.end() ? 0xFF : it->second;
    }
    bool Read(uint32_t address, uint8_t* out, uint32_t count) override {
        if (transfers++ == failAtTransfer)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = At(address + i);
        return true;
    }
    bool Write(uint32_t address, const uint8_t* in, uint32_t count) override {
        if (transfers++ == failAtTransfer)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            bytes[address + i] = in[i];
            writes.push_back(address + i);
        }
        return true;
    }
};
