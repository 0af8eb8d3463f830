#pragma once
// The selector program of a transform entry: 6-byte records (u16 opcode, u32 operand) with
// nested IF/ELSE/ENDIF that choose the transform, misc values and selector parameters for
// the operation about to run, or stop it.

#include "devices/TransformLibrary.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum SelectorOpcode : uint16_t {
    SEL_NOP = 0,
    SEL_IF_HG = 1,
    SEL_IF_BIT = 2,
    SEL_ELSE = 3,
    SEL_ENDIF = 4,
    SEL_SET_TRANSFORM = 5,
    SEL_FAIL = 6,
    SEL_SET_MISC = 7,
    SEL_IF_FORMAT = 8,
    SEL_IF_SIZE = 9,
    SEL_IF_SIZE_ALT = 10,
    SEL_SET_PARAM_A = 11,
    SEL_SET_PARAM_B = 12,
    SEL_IF_PROG_VERIFY = 13,
    SEL_END = 0xFFFF,
};

// What the program may test.
struct SelectorInputs {
    uint16_t hgValue = 0;
    // The active object window's buffer; without one the IF_BIT and IF_FORMAT tests are
    // invalid tokens whose condition does not hold, and the size is 0.
    bool hasObject = false;
    const uint8_t* data = nullptr;
    size_t dataLen = 0;
    int exactFormat = 0; // 21 POF tag 7, 22 POF tag 17
    uint32_t size = 0;   // highest address + 1
    int reportOperation = 0;
};

// What the program may set; the caller fills in the start values.
struct SelectorOutputs {
    uint16_t transform = 0;
    std::array<uint16_t, 5> misc{};
    uint32_t paramA = 0;
    uint32_t paramB = 0;
};

class CTransformSelector {
public:
    static constexpr int kMaxDepth = 4;
    static constexpr int kMiscCount = 5;

    // Runs the program whose body the record's stream stands at. Returns 1 when the
    // operation may go ahead, 0 when SEL_FAIL stopped it or the program has no end.
    static int Run(CXformRecord& record, const SelectorInputs& in, SelectorOutputs& out);
};
