#pragma once
// The Vireo on line with one of the sample database's devices in its socket: a fresh emulated
// programmer and controller per device, and what the tests work out of the device's fuse
// transforms.

#include "tests/controllers/FuseMapBytes.h"
#include "tests/controllers/VireoFixture.h"

#include <numeric>

struct VireoDevice {
    const char* name;
    uint16_t code;
    bool fuse;
};

inline const VireoDevice kEprom8{"8-bit EPROM 27C256", 0x1256, false};
inline const VireoDevice kEprom16{"16-bit EPROM 27C1024", 0x1024, false};
inline const VireoDevice kFlash{"flash 28F010", 0x2010, false};
inline const VireoDevice kGal{"GAL16V8, JEDEC", 0x8016, true};
inline const VireoDevice kPof{"EPM7032, POF", 0x8732, true};

class VireoDeviceFixture : public VireoFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    // A new programmer and controller, connected with the device selected.
    void Use(const VireoDevice& device) {
        harness->ctrl = std::make_unique<CVireoCtrl>();
        harness->shell.Clear();
        emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
        ConnectWith(device.code);
    }
    const CDeviceTypeDlg& Model() { return Ctrl().GetDeviceTypeDlg(); }
    uint32_t Size() { return Model().GetDeviceInfo().Size; }
    uint32_t FuseBytes() { return Model().GetDeviceInfo().SelectorParamB; }

    // The device bytes that hold a fuse map in the buffer's order.
    Bytes DeviceBytesOf(const Bytes& fuses) {
        return DeviceBytesOfFuseMap(Ctrl().GetDeviceTypeDlg(), CXforms::XFORMS_VIREO, fuses);
    }
    // A fuse map with every fuse of the device set: a blank device.
    Bytes BlankFuses() { return Bytes((Size() + 7) / 8, 0xFF); }
    // Reads the device into a new window; its document.
    CObjDoc* ReadIntoWindow() {
        const CVireoHarness::Outcome read = harness->Run([&] { return Ctrl().ReadDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        return Docs().active;
    }
    // The sum of the chip's bytes, as the programmer computes it.
    uint32_t ChipSum() {
        const Bytes& data = Chip().Data();
        return std::accumulate(data.begin(), data.end(), 0u);
    }
};
