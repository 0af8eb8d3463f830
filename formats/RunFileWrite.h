#pragma once
// Base of the writers that put each run of defined bytes of a chunk, up to the format's
// longest record or line, at its address and pass over the holes between the runs.

#include "buffer/ObjFileWrite.h"

#include <cstdint>

class CRunFileWrite : public CObjFileWrite {
public:
    // Opens the output; the current address becomes low.
    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    // Hands each run of defined bytes to PutRun; the current address follows the chunk.
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    // Closes the output.
    int End() override;
    // Holes write nothing: the current address moves on.
    bool SkipHoles(uint32_t count) override;

protected:
    CRunFileWrite(CObjFile* buffer, uint32_t longestRun)
        : CObjFileWrite(buffer), m_nLongestRun(longestRun) {}

    // As BeginData, but a high address at or above limit is refused with message 405 (the
    // output is then left empty).
    int BeginRange(uint32_t lowAddress, uint32_t highAddress, uint64_t limit);
    // One run of n defined bytes at the current address; startsBlock when it starts the chunk
    // or follows a hole.
    virtual void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) = 0;
    // A run of count defined bytes at the current address, in pieces of the longest run each
    // handed to PutRun; the current address moves past it. A format may put the pieces
    // itself, as PutRun would.
    virtual void PutDefined(const uint8_t* data, uint32_t count, bool startsBlock);
    void SetLongestRun(uint32_t longestRun) { m_nLongestRun = longestRun; }
    uint32_t GetLongestRun() const { return m_nLongestRun; }

    uint32_t m_nAddress = 0;

private:
    uint32_t m_nLongestRun;
};
