#pragma once
// The Garnet on line with one of the sample database's devices in its socket: a fresh emulated
// GarnetB and controller per device.

#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/SampleDeviceFixture.h"

class GarnetDeviceFixture : public SampleDeviceFixture<GarnetFixture, CXforms::XFORMS_GARNET> {
public:
    static inline const SampleDevice kEprom8{"8-bit EPROM 27C256", 0x1256, false};
    static inline const SampleDevice kEprom16{"16-bit PIC16C54", 0x6054, false};
    static inline const SampleDevice kFlash{"flash 28F010", 0x2010, false};
    static inline const SampleDevice kGal{"GAL16V8, JEDEC", 0x8016, true};
    static inline const SampleDevice kAll[4] = {kEprom8, kEprom16, kFlash, kGal};

protected:
    // A new programmer and controller, connected with the device selected.
    void Use(const SampleDevice& device) {
        GarnetFixture::Use(MODEL_GARNET_B);
        ConnectWith(device.code);
    }
};
