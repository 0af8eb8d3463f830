// An erased GAL, as the emulated chip holds one after its erase, is blank to every family that
// judges fuse devices itself: its JEDEC map has every fuse set, it is programmed without the
// Need Blank Device question and verifies. The device is erased in the emulator, never built
// from a fuse map through the transforms.

#include "buffer/ObjDoc.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/VireoDeviceFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Outcome = CControllerHarness::Outcome;

const SampleDevice kGals[] = {{"GAL16V8", 0x8016, true}, {"GAL22V10", 0x8022, true}};

// Every fuse of the map, up to the device's count, is set.
bool EveryFuseSet(CObjDoc* map, uint32_t fuses) {
    uint8_t* window = nullptr;
    uint32_t size = 0;
    if (!map || !map->GetObjFile().GetWindow(&window, &size) || size < (fuses + 7) / 8)
        return false;
    for (uint32_t n = 0; n < fuses; ++n)
        if (!(window[n / 8] >> (n % 8) & 1))
            return false;
    return true;
}

// A fuse map to program: the map read from the erased device with its first product term
// connected to every input.
void ConnectFirstProductTerm(CObjDoc* map) {
    uint8_t* window = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(map->GetObjFile().GetWindow(&window, &size));
    window[0] = window[1] = 0x00;
}

class VireoErasedGalTest : public VireoDeviceFixture {
protected:
    CScriptedDialogs dialogs;
};

TEST_F(VireoErasedGalTest, AnErasedGalIsBlankAndProgramsWithoutAsking) {
    for (const SampleDevice& gal : kGals) {
        SCOPED_TRACE(gal.name);
        Use(gal);
        Chip().Fill(0, TestPattern(FuseBytes(), gal.code));
        ASSERT_TRUE(Chip().Erase());
        const Outcome blank = harness->Run([&] { return Ctrl().BlankCheck(); });
        ASSERT_TRUE(CVireoHarness::Passed(blank)) << ::testing::PrintToString(blank.errors);
        EXPECT_EQ(blank.report.sockets[0].text, LoadString(IDS_CELL_BLANK));

        CObjDoc* map = ReadIntoWindow();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(EveryFuseSet(map, Size()));
        ConnectFirstProductTerm(map);
        const Outcome program = harness->Run([&] { return Ctrl().ProgramDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.sockets[0].text, LoadString(IDS_CELL_OK));
        EXPECT_EQ(dialogs.needBlankShown, 0);
        EXPECT_TRUE(Chip().FirstNotBlank(0, FuseBytes() - 1).has_value());
        const Outcome verify = harness->Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Passed(verify)) << ::testing::PrintToString(verify.errors);
    }
}

class GarnetErasedGalTest : public GarnetFixture {};

TEST_F(GarnetErasedGalTest, AnErasedGalIsBlankAndProgramsWithoutAsking) {
    for (const SampleDevice& gal : kGals) {
        SCOPED_TRACE(gal.name);
        Use(MODEL_GARNET_B);
        ConnectWith(gal.code);
        Chip().Fill(0, TestPattern(Info().SelectorParamB, gal.code));
        ASSERT_TRUE(Chip().Erase());
        const Outcome blank = Run([&] { return Ctrl().BlankCheck(); });
        ASSERT_TRUE(CVireoHarness::Passed(blank)) << ::testing::PrintToString(blank.errors);
        EXPECT_EQ(blank.report.sockets[0].text, LoadString(IDS_CELL_BLANK));

        const Outcome read = Run([&] { return Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        CObjDoc* map = Docs().active;
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(EveryFuseSet(map, Info().Size));
        ConnectFirstProductTerm(map);
        dialogs.needBlankShown = 0;
        const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.sockets[0].text, LoadString(IDS_CELL_OK));
        EXPECT_EQ(dialogs.needBlankShown, 0);
        EXPECT_TRUE(Chip().FirstNotBlank(0, Info().SelectorParamB - 1).has_value());
        const Outcome verify = Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Passed(verify)) << ::testing::PrintToString(verify.errors);
    }
}

} // namespace
