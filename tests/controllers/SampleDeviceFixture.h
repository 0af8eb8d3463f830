#pragma once
// One of the sample database's devices in the socket of a host-protocol family's programmer,
// over the family's own fixture: what the tests work out of the device and its fuse
// transforms, alike for every family.

#include "tests/controllers/FuseMapBytes.h"
#include "tests/controllers/VireoHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

struct SampleDevice {
    const char* name;
    uint16_t code;
    bool fuse;
};

// FamilyFixture gives the controller, the harness, the emulated chip and the documents;
// xformsKind is the family's kind of fuse transforms.
template <class FamilyFixture, int xformsKind> class SampleDeviceFixture : public FamilyFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    const DeviceInfo& SampleInfo() { return this->Ctrl().GetDeviceTypeDlg().GetDeviceInfo(); }
    uint32_t Size() { return SampleInfo().Size; }
    uint32_t FuseBytes() { return SampleInfo().SelectorParamB; }

    // The device bytes that hold a fuse map in the buffer's order.
    Bytes DeviceBytesOf(const Bytes& fuses) {
        return DeviceBytesOfFuseMap(this->Ctrl().GetDeviceTypeDlg(), xformsKind, fuses);
    }
    // A fuse map with every fuse of the device set: a blank device.
    Bytes BlankFuses() { return Bytes((Size() + 7) / 8, 0xFF); }
    // Reads the device into a new window; its document.
    CObjDoc* ReadIntoWindow() {
        const CVireoHarness::Outcome read =
            this->harness->Run([&] { return this->Ctrl().ReadDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        return this->Docs().active;
    }
    // The sum of the chip's bytes, as the programmer computes it over a memory device (whose
    // chip the connection sized to the device).
    uint32_t ChipSum() {
        const Bytes& data = this->Chip().Data();
        return std::accumulate(data.begin(), data.end(), 0u);
    }
};
