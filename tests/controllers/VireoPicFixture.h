#pragma once
// The Vireo on line with a PIC of the sample database in its socket, the emulated programmer
// knowing its special-function family, so that the special operations change the emulated
// device's configuration bytes.

#include "emulator/DeviceCatalogue.h"
#include "tests/controllers/VireoDeviceFixture.h"

#include <memory>
#include <vector>

class VireoPicFixture : public VireoDeviceFixture {
protected:
    void UsePic(const char* name, uint16_t code) {
        Use(SampleDevice{name, code, false});
        const DeviceInfo& info = Model().GetDeviceInfo();
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {code, code, info.Name, info.Size, 0xFF, info.Family, info.Variant, true}}));
        ASSERT_EQ(Ctrl().SetDeviceType(), 1);
        Ui().boxes.clear();
    }
    CVireoHarness::Outcome Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); });
    }
};

inline constexpr uint16_t kPic16f84a = 0x6084; // family 9, variant 15
