#pragma once
// String-table entries of the device selection.

#include <cstdint>

enum DeviceMessage : uint32_t {
    // The status bar's device text, and the device name, while no device is chosen.
    IDS_DEVICE_NONE_SELECTED = 9000,
};
