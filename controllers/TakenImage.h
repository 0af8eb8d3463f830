#pragma once
// The window an operation works on, seen as a device image by the memory maps and the device
// checksums: its bytes taken through the operation frame (COperationFrame::TakeBytes), a piece
// at a time, so that a checksum over a device reads the window as every other road does. A
// take the frame refused (its message shown) reads as fill from there on, and Whole says so:
// the body then never passes (the frame knows it too).

#include "devices/DeviceImage.h"

#include <cstdint>
#include <vector>

class COperationFrame;

class CTakenImage : public IDeviceImage {
public:
    // The device's address 0 is the window's address offset (a later device of a set).
    explicit CTakenImage(COperationFrame& frame, uint32_t offset = 0)
        : m_frame(frame), m_offset(offset) {}
    uint8_t GetByte(uint32_t address, int* defined = nullptr) override;
    bool Whole() const override { return !m_failed; }
    // Forgets the piece held: the next byte is taken again (a new body, another version).
    void Forget() {
        m_values.clear();
        m_failed = false;
    }

private:
    static constexpr uint32_t kPiece = 0x1000;
    COperationFrame& m_frame;
    uint32_t m_offset;
    // The piece taken last: its first address and its bytes.
    uint32_t m_first = 0;
    std::vector<uint8_t> m_values;
    std::vector<uint8_t> m_defined;
    bool m_failed = false;
};
