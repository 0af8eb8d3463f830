#pragma once
// The Garnet on line with one of the sample database's devices in its socket: a fresh emulated
// GarnetB and controller per device, and what the tests work out of the device's fuse
// transforms.

#include "tests/controllers/FuseMapBytes.h"
#include "tests/controllers/GarnetFixture.h"

#include <numeric>

struct GarnetDevice {
    const char* name;
    uint16_t code;
    bool fuse;
};

class GarnetDeviceFixture : public GarnetFixture {
public:
    static inline const GarnetDevice kEprom8{"8-bit EPROM 27C256", 0x1256, false};
    static inline const GarnetDevice kEprom16{"16-bit PIC16C54", 0x6054, false};
    static inline const GarnetDevice kFlash{"flash 28F010", 0x2010, false};
    static inline const GarnetDevice kGal{"GAL16V8, JEDEC", 0x8016, true};
    static inline const GarnetDevice kAll[4] = {kEprom8, kEprom16, kFlash, kGal};

protected:
    // A new programmer and controller, connected with the device selected.
    void Use(const GarnetDevice& device) {
        GarnetFixture::Use(MODEL_GARNET_B);
        ConnectWith(device.code);
    }
    uint32_t Size() { return Info().Size; }
    uint32_t FuseBytes() { return Info().SelectorParamB; }
    // The device bytes that hold a fuse map in the buffer's order.
    Bytes DeviceBytesOf(const Bytes& fuses) {
        return DeviceBytesOfFuseMap(garnet->GetDeviceTypeDlg(), CXforms::XFORMS_GARNET, fuses);
    }
    Bytes BlankFuses() { return Bytes((Size() + 7) / 8, 0xFF); }
    CObjDoc* ReadIntoWindow() {
        const Outcome read = Run([&] { return Ctrl().ReadDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        return Docs().active;
    }
    // The sum of the device's bytes, as the programmer computes it.
    uint32_t ChipSum() {
        const Bytes& data = Chip().Data();
        return std::accumulate(data.begin(), data.begin() + Size(), 0u);
    }
};
