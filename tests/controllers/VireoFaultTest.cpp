// Every fault the emulated programmer can show, against every Vireo operation it can reach:
// each ends in its message or a failed report, never in a pass.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "tests/controllers/VireoFixture.h"

#include <functional>
#include <numeric>

namespace {

// Bits, so that one operation can have both: erasing a fuse device runs the erase in the
// programmer and also uploads. RunFaults tests them against Fault::reaches.
enum Uses : unsigned {
    USES_UPLOAD = 1,  // reads the device through block uploads
    USES_LONG_OP = 2, // runs an operation of the programmer ("HX")
};

struct Operation {
    const char* name;
    uint16_t device;
    unsigned uses;
    // Gets the operation ready (a file to verify against) and returns its command.
    std::function<std::function<int()>(CVireoCtrl&, CVireoHarness&, CProgrammerEmulator&)> setUp;
};

// The returned command keeps a reference to the controller, so it must not outlive it. RunFaults
// makes a new controller first and builds the command from that one.
std::function<int()> Command(CVireoCtrl& ctrl, int (CVireoCtrl::*command)()) {
    return [&ctrl, command] { return (ctrl.*command)(); };
}

// A file of the device's contents, opened as the active window.
void OpenDeviceImage(CVireoHarness& h, CProgrammerEmulator& e) {
    // The file equals the chip, so without a fault the verify would find no difference.
    const std::vector<uint8_t>& data = e.Chip(0).Data();
    h.OpenImage(data, h.ctrl->GetDeviceTypeDlg().GetWidthCode());
}

// The device read into a window, as the file of a fuse verify.
void ReadDeviceImage(CVireoHarness& h, CProgrammerEmulator&) {
    // A failed ASSERT leaves only this helper; the caller goes on, with the failure recorded.
    ASSERT_TRUE(CVireoHarness::Passed(h.Run([&] { return h.ctrl->ReadDevice(); })));
}

// Most operations appear for a memory and for a fuse device because the two take different paths:
// a memory's blank check and checksum run in the programmer, a fuse device's work on uploaded
// data. The uses column records that and decides which faults apply.
const Operation kOperations[] = {
    {"read, memory", 0x1256, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::ReadDevice);
     }},
    {"read, fuses", 0x8016, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::ReadDevice);
     }},
    {"blank check, memory", 0x1256, USES_LONG_OP,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::BlankCheck);
     }},
    {"blank check, fuses", 0x8732, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::BlankCheck);
     }},
    {"erase, flash", 0x2010, USES_LONG_OP,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::EraseDevice);
     }},
    {"erase, fuses", 0x8732, USES_LONG_OP | USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::EraseDevice);
     }},
    {"checksum, memory", 0x1024, USES_LONG_OP,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::Checksum);
     }},
    {"checksum, fuses", 0x8016, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator&) {
         return Command(c, &CVireoCtrl::Checksum);
     }},
    {"checksum verify", 0x1256, USES_LONG_OP,
     [](CVireoCtrl& c, CVireoHarness&, CProgrammerEmulator& e) -> std::function<int()> {
         const std::vector<uint8_t>& data = e.Chip(0).Data();
         // The start value 0u keeps the sum unsigned. It is the chip's true sum and is captured by
         // value, so only the fault can make the verify fail.
         const uint32_t sum = std::accumulate(data.begin(), data.end(), 0u);
         return [&c, sum] { return c.ChecksumVerify(sum); };
     }},
    {"verify, memory", 0x1024, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness& h, CProgrammerEmulator& e) -> std::function<int()> {
         OpenDeviceImage(h, e);
         return [&c] { return c.VerifyDevice(0); };
     }},
    {"verify, fuses", 0x8732, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness& h, CProgrammerEmulator& e) -> std::function<int()> {
         ReadDeviceImage(h, e);
         return [&c] { return c.VerifyDevice(0); };
     }},
    {"compare", 0x1256, USES_UPLOAD,
     [](CVireoCtrl& c, CVireoHarness& h, CProgrammerEmulator& e) -> std::function<int()> {
         OpenDeviceImage(h, e);
         // The compare is the same call as the verify, with 1 in place of 0.
         return [&c] { return c.VerifyDevice(1); };
     }},
};

// A fault shows in one of two ways: with a message, as exactly one error box; without one, in the
// report alone. The shown text is an extra check for the second way.
struct Fault {
    const char* name;
    unsigned reaches; // the operations it can reach: 0 every one
    std::function<void(CProgrammerEmulator&, CVireoHarness&)> inject;
    std::string message; // the error box begins so; empty: the report shows the failure
    uint32_t shown = 0;  // socket 0's text or the status line the report shows, when set
};

void Refuse(CProgrammerEmulator& e, const char* prefix, char letter) {
    e.Faults().refusePrefix = prefix;
    e.Faults().refuseLetter = letter;
}

class VireoFaultTest : public VireoFixture {
protected:
    // Gives every pair of operation and fault its own controller and emulator, so no fault, cached
    // record or selected device carries over from the pair before.
    void Fresh(uint16_t device) {
        harness->ctrl = std::make_unique<CVireoCtrl>();
        harness->shell.Clear();
        emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
        ConnectWith(device);
        // Contents from a pattern that depends on the device code, so the chip is not blank.
        Chip().Fill(0, TestPattern(0x400, device));
    }

    // Runs every operation against every fault that can reach it. The order within a round
    // matters: the operation is set up while the programmer is still fine, since the fuse verify
    // reads the device for its file, and only then is the fault put in.
    void RunFaults(const std::vector<Fault>& faults) {
        for (const Operation& op : kOperations)
            for (const Fault& fault : faults) {
                // With reaches USES_UPLOAD (1), the fuse erase has uses 3 and runs, as 1 & 3 is 1;
                // the memory blank check has uses 2 and is skipped, as 1 & 2 is 0.
                if (fault.reaches && !(fault.reaches & op.uses))
                    continue;
                SCOPED_TRACE(std::string(op.name) + ", " + fault.name);
                Fresh(op.device);
                const std::function<int()> command = op.setUp(Ctrl(), *harness, *emulator);
                fault.inject(*emulator, *harness);
                const CVireoHarness::Outcome outcome = harness->Run(command);
                EXPECT_TRUE(CVireoHarness::Failed(outcome))
                    << ::testing::PrintToString(outcome.errors);
                // Passed and Failed are asked separately, so an outcome that counts as both is
                // caught.
                EXPECT_FALSE(CVireoHarness::Passed(outcome));
                if (!fault.message.empty()) {
                    // One failure, one message.
                    ASSERT_EQ(outcome.errors.size(), 1u)
                        << ::testing::PrintToString(outcome.errors);
                    // Only the beginning is compared, so the box may add details after the
                    // message.
                    EXPECT_EQ(outcome.errors.front().substr(0, fault.message.size()),
                              fault.message);
                } else {
                    // Without a box the failure must stand in the report, both in the overall
                    // result and in the result of the body.
                    EXPECT_EQ(outcome.report.overall, 2);
                    EXPECT_NE(outcome.report.bodyResult, 0);
                }
                if (fault.shown) {
                    const CHeadlessReport& r = outcome.report;
                    // Some faults show in the status line and others in the socket's cell; either
                    // place will do.
                    EXPECT_TRUE(r.statusId == fault.shown ||
                                r.sockets[0].text == LoadString(fault.shown))
                        << r.statusId << " " << r.sockets[0].text;
                }
            }
    }
};

TEST_F(VireoFaultTest, RefusalsEndInTheirMessage) {
    // The HK refusals have reaches 0, so every operation in the table is expected to ask for the
    // status. HX is refused only for operations run by the programmer, FXR only for those that
    // upload.
    RunFaults({
        {"status refused: control discontinuity", 0, [](auto& e, auto&) { Refuse(e, "HK", 'C'); },
         LoadString(IDS_CONTROL_DISCONTINUITY)},
        {"status refused: no type", 0, [](auto& e, auto&) { Refuse(e, "HK", 'T'); },
         LoadString(IDS_NO_TYPE_SELECTED)},
        {"operation refused", USES_LONG_OP, [](auto& e, auto&) { Refuse(e, "HX", 'C'); },
         LoadString(IDS_CONTROL_DISCONTINUITY)},
        {"upload refused: no device", USES_UPLOAD, [](auto& e, auto&) { Refuse(e, "FXR", 'I'); },
         LoadString(IDS_DEVICE_ABSENT)},
        {"upload refused: device error", USES_UPLOAD, [](auto& e, auto&) { Refuse(e, "FXR", 'D'); },
         LoadString(IDS_DEVICE_ERROR)},
        {"upload refused: type not set", USES_UPLOAD, [](auto& e, auto&) { Refuse(e, "FXR", 'T'); },
         LoadString(IDS_TYPE_NOT_SET_PROG)},
        // "NX" with the programmer otherwise fine: the body goes on and never passes.
        {"upload refused with X", USES_UPLOAD, [](auto& e, auto&) { Refuse(e, "FXR", 'X'); }, "",
         IDS_STEP_REFUSED},
    });
}

TEST_F(VireoFaultTest, SocketAndStatusCodesFailTheReport) {
    // These codes come back in answers that are otherwise good, so no box appears and the message
    // stays empty; the report has to carry the failure.
    RunFaults({
        {"socket: device error", USES_LONG_OP,
         [](auto& e, auto&) {
             e.Faults().sockets[0] = {142, 0};
         },
         "", IDS_CELL_DEVICE_ERROR},
        {"socket: device locked", USES_LONG_OP,
         [](auto& e, auto&) {
             e.Faults().sockets[0] = {150, 0};
         },
         "", IDS_CELL_LOCKED},
        {"status: no device in socket", USES_LONG_OP,
         [](auto& e, auto&) { e.Faults().statusCode = 148; }, "", IDS_STATUS_NO_DEVICE_IN_SOCKET},
        {"status: last operation aborted", USES_LONG_OP,
         [](auto& e, auto&) { e.Faults().statusCode = 154; }, "",
         IDS_STATUS_LAST_OPERATION_ABORTED},
    });
}

TEST_F(VireoFaultTest, BadChecksumsSilenceAndAbortsNeverPass) {
    // The faults of the link itself reach every operation and end in the same fatal message. The
    // user's abort is the exception: it opens no box, and the report alone shows it.
    RunFaults({
        {"bad upload checksum", USES_UPLOAD,
         [](auto& e, auto&) { e.Faults().badUploadChecksum = true; },
         LoadString(IDS_COMMS_FAILURE_IN) + "FXR"},
        {"the programmer breaks a transfer off", USES_UPLOAD,
         [](auto& e, auto&) { e.Faults().abortAfterBlocks = 1; }, LoadString(IDS_FATAL_COMMS)},
        {"silence", 0, [](auto& e, auto&) { e.Faults().silent = true; },
         LoadString(IDS_FATAL_COMMS)},
        {"a reply without end", 0, [](auto& e, auto&) { e.Faults().babbleAfter = 3; },
         LoadString(IDS_FATAL_COMMS)},
        {"a reply after the link timeout", 0,
         [](auto& e, auto&) {
             // The fixture runs on a fake clock, so these 61 seconds need not pass in real time.
             e.Faults().lateMs = 61000;
             e.Faults().lateFrom = 1;
         },
         LoadString(IDS_FATAL_COMMS)},
        {"the user aborts", USES_UPLOAD, [](auto&, auto& h) { h.AbortAfterPolls(0); }, "",
         IDS_CTRL_ABORTED},
    });
}

} // namespace
