#pragma once
// Device bit maps: move every bit of a source buffer to its place in a destination buffer,
// reading one descriptor per bit straight from the transform file.

#include "devices/TransformLibrary.h"

#include <cstdint>

enum class BitMapKind {
    Gather,   // transform library, type 1: per destination byte, the source of each bit
    Scatter,  // transform library, types 2 and 6: per source byte, the destination of each bit
    EGather,  // E-map file, type 7
    EScatter, // E-map file, type 8
};

class CBitMap {
public:
    // Applies the map whose body the record's stream stands at to src and dst, both len
    // bytes long. A map of count 0 copies src to dst; otherwise dst is cleared first. A bad
    // descriptor, a count beyond len or a bit index beyond len bytes stops the map with
    // message 217 and its code; a body cut short is message 408. Returns 1 on success, 0 on
    // failure (dst then holds what was written so far). The map's count goes to *count.
    static int Apply(BitMapKind kind, CXformRecord& record, const uint8_t* src, uint8_t* dst,
                     uint32_t len, uint32_t* count = nullptr);

    // Codes of message 217 for the faults of each kind.
    struct Codes {
        const char* special2;    // other special value in format 2
        const char* special3;    // other special value in format 3
        const char* constant0;   // 0xFFFE with flags other than 0xFF (E maps); null: bit index
        const char* constant1;   // 0xFFFF with flags other than 0xFF (E maps); null: bit index
        const char* format;      // any other format
        const char* countTooBig; // count beyond the buffers
        const char* indexTooBig; // bit index beyond the buffers
    };
    static const Codes& CodesOf(BitMapKind kind);
};
