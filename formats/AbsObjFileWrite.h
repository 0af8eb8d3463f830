#pragma once
// Base of the writers of the Intel absolute object formats: the address limit of the format
// and the longest record, and binary puts of data and text.

#include "formats/RunFileWrite.h"

#include <cstdint>

class CAbsObjFileWrite : public CRunFileWrite {
public:
    CAbsObjFileWrite(CObjFile* buffer, uint64_t addressLimit, uint32_t longestRun)
        : CRunFileWrite(buffer, longestRun), m_nAddressLimit(addressLimit) {}

protected:
    // Opens the output and refuses a high address at or above the limit (message 405); the
    // current address becomes low.
    bool BeginOutput(uint32_t lowAddress, uint32_t highAddress);
    void PutBytes(const uint8_t* data, uint32_t n);
    void PutText(const char* text);

private:
    uint64_t m_nAddressLimit;
};
