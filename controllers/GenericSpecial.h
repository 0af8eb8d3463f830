#pragma once
// The command side of the generic special operation, shared by the Vireo, Halcyon and
// Garnet: the frame's checks (on line only, a device type), the data refused when it is longer
// than the operation takes (message 109), then the "Special Function Report" with the
// controller's operation code. The body finds the index and the data in the request.

#include "controllers/OperationFrame.h"

#include <cstdint>
#include <vector>

struct GenericSpecial {
    int index = 0;
    std::vector<uint8_t> data;
};

// 1 once the report ran; 0 when a check refused.
int RunGenericSpecial(COperationFrame& frame, int code, int index, uint32_t length,
                      const uint8_t* data, GenericSpecial& request);
