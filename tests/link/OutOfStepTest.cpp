// A programmer that talks out of turn: a reply line that never ends (bytes without a line
// feed) and a reply that comes only after the host gave it up. Every reply read ends such a
// step with the link failure at once, and the next command gets its own answer.

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "link/LinkTimeout.h"
#include "tests/link/LateReplies.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

namespace {

class OutOfStep : public LinkFixture {
protected:
    void ConnectVireo(int portClass = PORT_USB) {
        Connect(MODEL_VIREO, portClass);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
        ui.boxes.clear();
    }

    // The next command is answered as its own: the link is back in step.
    void ExpectBackInStep() {
        std::string identity;
        EXPECT_EQ(prot.GetIdent(identity), 1);
        EXPECT_EQ(identity, "Vireo");
        EXPECT_EQ(LastLine(), "D");
    }

    int Download(const std::vector<uint8_t>& data) {
        int result = -1;
        const uint32_t count = static_cast<uint32_t>(data.size());
        if (!prot.StartDownload(0, count, result, false) ||
            prot.SendData(data.data(), count, nullptr, result, false) != 1 ||
            !prot.EndDownload(result, false))
            return 0;
        return result == XFER_OK ? 1 : 0;
    }

    int Upload(uint32_t count) {
        std::vector<uint8_t> back(count);
        int result = -1;
        prot.InitTransfer(count);
        return prot.Upload(0, count, back.data(), nullptr, result, false, false) == 1 &&
               result == XFER_OK;
    }
};

TEST_F(OutOfStep, ALineWithoutEndFailsEveryReplyReadAtTheReplyLimit) {
    struct Case {
        const char* name;
        // Sets the faults under which the programmer's answer turns into babble.
        std::function<void(EmulatorFaults&)> arm;
        std::function<int()> step;
    };
    const Case cases[] = {
        {"command reply",
         [](EmulatorFaults& f) {
             f.babbleAfter = 1;
             f.babbleChar = 'A';
         },
         [this] {
             std::string identity;
             return prot.GetIdent(identity);
         }},
        {"progress stream of a long operation",
         [](EmulatorFaults& f) { f.babbleAfter = 11; }, // "YBE" and the 8-digit count
         [this] { return prot.RunEraseXE(nullptr); }},
        {"refused long operation",
         [](EmulatorFaults& f) {
             f.refusePrefix = "HXE";
             f.refuseLetter = 'C';
             f.babbleAfter = 2;
             f.babbleChar = 'x';
         },
         [this] { return prot.RunEraseXE(nullptr); }},
        {"upload refusal",
         [](EmulatorFaults& f) {
             f.refusePrefix = "FXR";
             f.refuseLetter = 'D';
             f.babbleAfter = 2;
             f.babbleChar = 'x';
         },
         [this] { return Upload(16); }},
        {"line end after an upload's checksum",
         [](EmulatorFaults& f) {
             f.babbleAfter = 1 + 16 + 2; // "=", the data, the checksum
             f.babbleChar = 'x';
         },
         [this] { return Upload(16); }},
        {"reply to a download",
         [](EmulatorFaults& f) {
             f.babbleAfter = 1;
             f.babbleChar = 'Y';
         },
         [this] {
             return Download({1, 2, 3, 4});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectVireo();
        c.arm(emulator->Faults());
        const uint64_t before = clock.NowMs();
        EXPECT_EQ(c.step(), 0);
        EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));
        // The host gave up at the reply limit, long before the programmer fell silent, and
        // did not wait for the link timeout.
        EXPECT_GT(emulator->OutputWaiting(), 3000u);
        EXPECT_LT(clock.NowMs() - before, GetLinkTimeoutMs());
        ExpectBackInStep();
    }
}

TEST_F(OutOfStep, AReplyAfterTheTimeoutIsNeverTakenForTheNextCommand) {
    for (int portClass : {PORT_USB, PORT_PARALLEL}) {
        SCOPED_TRACE(portClass == PORT_USB ? "usb" : "parallel port");
        ConnectVireo(portClass);
        ExpectLateRepliesKeptApart(prot, clock, ui, [this](const auto& f) { f(*emulator); });
    }
}

} // namespace
