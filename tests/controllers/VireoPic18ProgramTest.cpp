// A PIC18 programmed by the Vireo through a whole cycle against the emulated programmer: its
// memory, its data EEPROM (Auto flag 3, on for the device) and with Auto flag 2 its ID
// locations, both far above the memory.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kPic18f452 = 0x6452; // family 35, variant 3
constexpr uint32_t kIdLocations = 0x200000, kIdCount = 8;

class VireoPic18ProgramTest : public VireoPicFixture {};

} // namespace

TEST_F(VireoPic18ProgramTest, TheMemoryAndTheIdLocationsAreProgrammedAndVerified) {
    for (int idFlag : {0, 1}) {
        SCOPED_TRACE(idFlag);
        UsePic("PIC18F452", kPic18f452); // a new programmer, a blank device
        // A file that reaches the ID locations.
        const Bytes pattern = TestPattern(kIdLocations + kIdCount, 11 + idFlag);
        ASSERT_NE(harness->OpenImage(pattern, Model().GetWidthCode()), nullptr);
        Ctrl().GetSpecialSettings().SetAutoSpecial(2, idFlag);
        // One device, not a set of them: the file is longer only for the ID, so the set is
        // not offered.
        Ui().boxes.clear();
        Ui().answers = {IDYES}; // program without looking at the specials
        const CVireoHarness::Outcome program = harness->Run([&] { return Ctrl().ProgramDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.statusId, IDS_STATUS_APPLY_LABEL);
        ASSERT_EQ(Ui().boxes.size(), 1u);
        EXPECT_NE(Ui().boxes[0].text, LoadString(IDS_CTRL_SET_OF_DEVICES));
        for (uint32_t a : {0u, Size() / 2, Size() - 1})
            EXPECT_EQ(Chip().Get(a), pattern[a]) << a;
        for (uint32_t a = kIdLocations; a < kIdLocations + kIdCount; ++a)
            EXPECT_EQ(Chip().Get(a), idFlag ? pattern[a] : 0xFF) << a;
    }
}
