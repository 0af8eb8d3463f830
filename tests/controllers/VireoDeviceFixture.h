#pragma once
// The Vireo on line with one of the sample database's devices in its socket: a fresh emulated
// programmer and controller per device.

#include "tests/controllers/SampleDeviceFixture.h"
#include "tests/controllers/VireoFixture.h"

#include <memory>

inline const SampleDevice kEprom8{"8-bit EPROM 27C256", 0x1256, false};
inline const SampleDevice kEprom16{"16-bit EPROM 27C1024", 0x1024, false};
inline const SampleDevice kFlash{"flash 28F010", 0x2010, false};
inline const SampleDevice kGal{"GAL16V8, JEDEC", 0x8016, true};
inline const SampleDevice kPof{"EPM7032, POF", 0x8732, true};

class VireoDeviceFixture : public SampleDeviceFixture<VireoFixture, CXforms::XFORMS_VIREO> {
protected:
    // A new programmer and controller, connected with the device selected.
    void Use(const SampleDevice& device) {
        harness->ctrl = std::make_unique<CVireoCtrl>();
        harness->shell.Clear();
        emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
        ConnectWith(device.code);
    }
    const CDeviceTypeDlg& Model() { return Ctrl().GetDeviceTypeDlg(); }
};
