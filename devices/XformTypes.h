#pragma once
// Names shared by the transform library readers: sub-record types, file names and the
// messages they show.

#include "buffer/BufferStrings.h"

#include <cstdint>

enum XformRecordType : uint16_t {
    XF_GATHER = 1,
    XF_SCATTER = 2,
    XF_TEXT = 3,
    XF_SELECTOR = 4,
    XF_CHECKSUM = 5,
    XF_SCATTER_ALT = 6,
    XF_E_GATHER = 7,
    XF_E_SCATTER = 8,
};

// The transform library; continuation files count the digit before ".BIN" up.
inline constexpr const char* kTransformLibraryFile = "QE4T1.BIN";
inline constexpr const char* kEMapFile = "QE4E.BIN";
inline constexpr uint16_t kTransformLibraryVersion = 3;
inline constexpr uint16_t kEMapVersion = 0;

// Working buffers the controllers hand to the bit maps.
inline constexpr uint32_t kXformBufferSize = 0x80000;

// The buffer's header text holds 512 characters with its terminating zero.
inline constexpr uint32_t kHeaderTextCapacity = 512;

// String-table entries.
inline constexpr uint32_t IDS_INCORRECT_VERSION = 408;
inline constexpr uint32_t IDS_INVALID_TRANSFORM = 217;
inline constexpr uint32_t IDS_FILE_INVALID_FOR_TYPE = 232;
