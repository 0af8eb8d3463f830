#pragma once
// Builds XSVF streams command by command: each command byte followed by its operands as the
// format lays them out (numbers big-endian, vectors of the current data-register length
// most significant byte first).

#include "jtag/XsvfPlayer.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CXsvfBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    const Bytes& Data() const { return m_data; }

    CXsvfBuilder& Complete() { return Byte(XCOMPLETE); }
    CXsvfBuilder& TdoMask(uint64_t mask) { return Byte(XTDOMASK).Vector(mask, SdrBytes()); }
    CXsvfBuilder& Sir(uint8_t bits, uint64_t value) {
        return Byte(XSIR).Byte(bits).Vector(value, (bits + 7u) / 8u);
    }
    CXsvfBuilder& Sdr(uint64_t tdi) { return Byte(XSDR).Vector(tdi, SdrBytes()); }
    CXsvfBuilder& RunTest(uint32_t us) { return Byte(XRUNTEST).Number(us); }
    CXsvfBuilder& Repeat(uint8_t times) { return Byte(XREPEAT).Byte(times); }
    CXsvfBuilder& SdrSize(uint32_t bits) {
        m_sdrBits = bits;
        return Byte(XSDRSIZE).Number(bits);
    }
    CXsvfBuilder& SdrTdo(uint64_t tdi, uint64_t expected) {
        return Byte(XSDRTDO).Vector(tdi, SdrBytes()).Vector(expected, SdrBytes());
    }
    CXsvfBuilder& SetSdrMasks(uint64_t address, uint64_t data) {
        m_dataMask = data;
        return Byte(XSETSDRMASKS).Vector(address, SdrBytes()).Vector(data, SdrBytes());
    }
    // XSDRINC: the first value, then one next-data value for each increment, as many bytes as
    // the data mask has bits.
    CXsvfBuilder& SdrInc(uint64_t tdi, std::initializer_list<uint64_t> next) {
        Byte(XSDRINC).Vector(tdi, SdrBytes()).Byte(static_cast<uint8_t>(next.size()));
        unsigned bits = 0;
        for (uint64_t m = m_dataMask; m; m &= m - 1)
            ++bits;
        for (uint64_t value : next)
            Vector(value, (bits + 7) / 8);
        return *this;
    }
    // XSDRB, XSDRC, XSDRE.
    CXsvfBuilder& SdrPart(uint8_t command, uint64_t tdi) {
        return Byte(command).Vector(tdi, SdrBytes());
    }
    // XSDRTDOB, XSDRTDOC, XSDRTDOE.
    CXsvfBuilder& SdrTdoPart(uint8_t command, uint64_t tdi, uint64_t expected) {
        return Byte(command).Vector(tdi, SdrBytes()).Vector(expected, SdrBytes());
    }
    CXsvfBuilder& State(uint8_t state) { return Byte(XSTATE).Byte(state); }
    CXsvfBuilder& EndIr(uint8_t value) { return Byte(XENDIR).Byte(value); }
    CXsvfBuilder& EndDr(uint8_t value) { return Byte(XENDDR).Byte(value); }

    CXsvfBuilder& Byte(uint8_t value) {
        m_data.push_back(value);
        return *this;
    }
    CXsvfBuilder& Number(uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    // The value's low `bytes` bytes, most significant first.
    CXsvfBuilder& Vector(uint64_t value, unsigned bytes) {
        for (unsigned i = bytes; i-- > 0;)
            Byte(i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
        return *this;
    }

private:
    unsigned SdrBytes() const { return (m_sdrBits + 7) / 8; }

    Bytes m_data;
    uint32_t m_sdrBits = 0;
    uint64_t m_dataMask = 0;
};
