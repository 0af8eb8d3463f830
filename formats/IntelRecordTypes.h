#pragma once
// Record types of Intel hex, shared by its plain and M34280 readers.

enum IntelRecordType : int {
    IHEX_DATA = 0,
    IHEX_END = 1,
    IHEX_SEGMENT = 2,
    IHEX_START_SEGMENT = 3,
    IHEX_LINEAR = 4,
    IHEX_START_LINEAR = 5,
};
