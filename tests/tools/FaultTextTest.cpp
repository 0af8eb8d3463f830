// Faults of an emulated programmer given as text on qel-emulator's command line and console.

#include "tools/qel-emulator/FaultText.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/LinkTimeout.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that one line of fault text, handed to ApplyFault, changes the matching setting of an
// emulated programmer or is refused with a reason. Each test walks a table and builds a new
// emulator for every row, so no fault carries over from one row to the next. Accepted texts are
// checked through the state they leave in Faults(), Chip() or CopySocket(), refused ones through
// the false result and the error text.
TEST(FaultText, EachFaultReachesTheEmulator) {
    // A fault given without a value takes a default: "late" waits the link timeout plus 1000 ms,
    // "babble" starts after 0 and "unplug" after 1 block.
    const struct {
        const char* fault;
        std::function<bool(CProgrammerEmulator&)> set;
    } cases[] = {
        {"late", [](auto& e) { return e.Faults().lateMs == GetLinkTimeoutMs() + 1000; }},
        {"late=500@3",
         [](auto& e) { return e.Faults().lateMs == 500 && e.Faults().lateFrom == 3u; }},
        {"babble", [](auto& e) { return e.Faults().babbleAfter == 0; }},
        {"babble=12", [](auto& e) { return e.Faults().babbleAfter == 12; }},
        {"unplug", [](auto& e) { return e.Faults().unplugAfterBlocks == 1; }},
        {"unplug=4", [](auto& e) { return e.Faults().unplugAfterBlocks == 4; }},
        {"unplugat=HML",
         [](auto& e) {
             // The block count must stay at -1: a prefix alone decides when the unplugging
             // happens, unlike plain "unplug", which sets the count to 1.
             return e.Faults().unplugPrefix == "HML" && e.Faults().unplugAfterBlocks == -1;
         }},
        {"break=2", [](auto& e) { return e.Faults().abortAfterBlocks == 2; }},
        {"silent", [](auto& e) { return e.Faults().silent; }},
        {"badsum", [](auto& e) { return e.Faults().badUploadChecksum; }},
        {"corrupt", [](auto& e) { return e.Faults().corruptDownload; }},
        {"corrupt=FXP000400000002",
         [](auto& e) {
             // With a value only the prefix is set; the general corruptDownload flag stays off.
             return !e.Faults().corruptDownload && e.Faults().corruptPrefix == "FXP000400000002";
         }},
        {"status=0x94", [](auto& e) { return e.Faults().statusCode == 0x94; }},
        {"refuse=HXE:C",
         [](auto& e) {
             return e.Faults().refusePrefix == "HXE" && e.Faults().refuseLetter == 'C';
         }},
        {"5:verify", [](auto& e) { return e.Chip(5).failVerify; }},
        {"2:erase", [](auto& e) { return e.Chip(2).failErase; }},
        {"7:empty", [](auto& e) { return !e.Chip(7).present; }},
        {"1:locked", [](auto& e) { return e.Chip(1).locked; }},
        {"0:signature=0xC013", [](auto& e) { return e.Chip(0).deviceCode == 0xC013; }},
        {"3:code=134:0x20",
         [](auto& e) {
             // Both numbers are read in their own base: 134 is decimal, 0x20 hexadecimal.
             return e.Faults().sockets[3].code == 134 && e.Faults().sockets[3].value == 0x20u;
         }},
        {"copy:fitted", [](auto& e) { return e.CopySocket().present; }},
    };
    for (const auto& c : cases) {
        CProgrammerEmulator emulator(MODEL_HALCYON20);
        std::string error;
        EXPECT_TRUE(ApplyFault(emulator, c.fault, error)) << c.fault << ": " << error;
        EXPECT_TRUE(c.set(emulator)) << c.fault;
    }
}

// "fitted" puts a fresh blank device of the same kind in the socket: whatever was there (an
// empty socket, a device programmed, locked or faulty) is gone, its signature stays.
TEST(FaultText, FittedPutsAFreshBlankDeviceInTheSocket) {
    const struct {
        const char* socket;
        std::vector<const char*> before;
    } cases[] = {
        {"3", {"3:empty"}},
        {"3", {"3:locked", "3:verify", "3:erase"}},
        {"copy", {"copy:empty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.socket);
        CProgrammerEmulator emulator(MODEL_HALCYON20);
        emulator.SetDeviceSize(0x100);
        const bool copy = std::string(c.socket) == "copy";
        // The reference is taken before the faults are applied, so the checks below see what
        // "fitted" did to this same socket.
        CEmulatedChip& chip = copy ? emulator.CopySocket() : emulator.Chip(3);
        chip.SetBlank(0x00);
        chip.Fill(0x10, {0x5A, 0xA5});
        // Address 0x100 lies just past the 0x100 bytes of the device, so the scan of 0 to 0xFF
        // below cannot see it and StateBytes() is checked separately.
        chip.SetState(0x100, 0x12);
        chip.deviceCode = 0x1234;
        std::string error;
        for (const char* fault : c.before)
            ASSERT_TRUE(ApplyFault(emulator, fault, error)) << error;
        ASSERT_TRUE(ApplyFault(emulator, std::string(c.socket) + ":fitted", error)) << error;
        EXPECT_TRUE(chip.present);
        EXPECT_EQ(chip.Size(), 0x100u);
        EXPECT_EQ(chip.Blank(), 0x00);
        EXPECT_FALSE(chip.FirstNotBlank(0, 0xFF).has_value());
        EXPECT_TRUE(chip.StateBytes().empty());
        EXPECT_FALSE(chip.locked || chip.failVerify || chip.failErase);
        EXPECT_EQ(chip.deviceCode, 0x1234);
        // Programming the address that held 0x5A must succeed, which shows that the new device
        // also works.
        EXPECT_TRUE(chip.Program(0x10, 0x00));
    }
}

TEST(FaultText, TextsThatNameNoFault) {
    // Several texts sit just outside what is accepted: socket 8 where 7 is taken, status 0x100
    // where 0x94 is, and a refusal with a prefix but no letter.
    for (const char* fault : {"", "bogus", "late=x", "babble=-1", "8:verify", "0:melt",
                              "status=0x100", "3:code=x", "refuse=HXE", "x:erase", "copy:code=1"}) {
        CProgrammerEmulator emulator(MODEL_HALCYON20);
        std::string error;
        EXPECT_FALSE(ApplyFault(emulator, fault, error)) << fault;
        EXPECT_FALSE(error.empty()) << fault;
    }
}

} // namespace
