#pragma once
// Identifiers of the USB adapter on the bus.

#include <cstdint>

constexpr uint16_t kAdapterVendorId = 0x1209;
constexpr uint16_t kAdapterProductId = 0x7A51;
constexpr int kAdapterInterface = 0;
// Vendor request that answers the adapter's serial number as 4 bytes, little-endian.
constexpr uint8_t kAdapterSerialRequest = 0x03;
