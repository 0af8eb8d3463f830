#pragma once
// Base of the writers of the Intel absolute object formats: the address limit of the format,
// and the walk over a chunk that hands each run of defined bytes, up to the format's longest
// record, to the derived writer.

#include "buffer/ObjFileWrite.h"

#include <cstdint>

class CAbsObjFileWrite : public CObjFileWrite {
public:
    CAbsObjFileWrite(CObjFile* buffer, uint64_t addressLimit, uint32_t longestRun)
        : CObjFileWrite(buffer), m_nAddressLimit(addressLimit), m_nLongestRun(longestRun) {}

    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;

protected:
    // Opens the output and refuses a high address at or above the limit (message 405); the
    // current address becomes low.
    bool BeginOutput(uint32_t lowAddress, uint32_t highAddress);
    // One data record of n defined bytes at the current address.
    virtual void PutRun(const uint8_t* data, uint32_t n) = 0;
    void PutBytes(const uint8_t* data, uint32_t n);
    void PutText(const char* text);

    uint32_t m_nAddress = 0;

private:
    uint64_t m_nAddressLimit;
    uint32_t m_nLongestRun;
};
