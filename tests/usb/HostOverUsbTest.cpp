// The host protocol's block transfers over the real usb library: downloads with the reader
// thread running, uploads read on demand, the protocol's checksums, and an adapter pulled out
// between two blocks.

#include "controllers/HeadlessReport.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "platform/Request.h"
#include "platform/StringTable.h"
#include "tests/link/LateReplies.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/PortOverUsbFixture.h"
#include "usb/UsbExports.h"

namespace {

class HostOverUsb : public PortOverUsbFixture {
protected:
    int Model() const override { return MODEL_VIREO; }

    void Attach() {
        Connect();
        m_prot.AttachPort(m_port.get());
        m_prot.SetFamily(FAMILY_VIREO);
        m_prot.SetSocketCount(1);
    }

    // A whole download; the result, or -1 when a call failed.
    int Download(uint32_t address, const std::vector<uint8_t>& data, bool shortForm,
                 COperationReport* report = nullptr) {
        int result = -1;
        uint32_t size = static_cast<uint32_t>(data.size());
        if (!m_prot.StartDownload(address, size, result, shortForm) || result != XFER_OK)
            return -1;
        if (m_prot.SendData(data.data(), size, report, result, shortForm) != 1 || result != XFER_OK)
            return -1;
        if (!m_prot.EndDownload(result, shortForm))
            return -1;
        return result;
    }

    // Pulls the adapter out the first time the transfer lets the window breathe.
    void UnplugOnFirstPump() {
        m_ui.onPump = [this] {
            if (!m_unplugged)
                m_unplugged = m_server->Unplug(kAdapterPath);
            return false;
        };
    }

    // A device of this size full of zeros, which the programmer works on at its real pace.
    void UseProgrammedDevice(uint32_t size) {
        m_adapter->With([&](CProgrammerEmulator& emulator) {
            emulator.SetDeviceSize(size);
            emulator.SetSpeed(CEmulatorSpeed::Realistic());
            emulator.Chip(0).Fill(0, std::vector<uint8_t>(size, 0x00));
        });
        ASSERT_EQ(m_prot.SetDeviceType(0x42), 1);
    }

    CHostProt m_prot;
    bool m_unplugged = false;
};

// An emulated programmer that also says what nobody asked for, when told to: its words go to
// the host before anything it answers.
class CChattyAdapter : public CEmulatedAdapter {
public:
    using CEmulatedAdapter::CEmulatedAdapter;
    void Chatter(const std::string& text) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_chatter += text;
    }
    size_t Take(uint8_t* data, size_t max) override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_chatter.empty()) {
                const size_t n = std::min(max, m_chatter.size());
                std::copy_n(m_chatter.begin(), n, data);
                m_chatter.erase(0, n);
                return n;
            }
        }
        return CEmulatedAdapter::Take(data, max);
    }

private:
    std::mutex m_lock;
    std::string m_chatter;
};

// An operation that meets the unplugged adapter says that, and nothing else.
const std::vector<std::string> kUnplugged{LoadString(IDS_PROGRAMMER_UNPLUGGED)};

TEST_F(HostOverUsb, BlocksGoDownAndComeBackInBothForms) {
    Attach();
    std::string ident;
    ASSERT_EQ(m_prot.GetIdent(ident), 1);
    for (bool shortForm : {true, false}) {
        SCOPED_TRACE(shortForm ? "short" : "extended");
        std::vector<uint8_t> data = TestPattern(1000, shortForm ? 1 : 2);
        data[10] = 0x9B;
        data[11] = 0x9B;
        data[12] = 0x01;
        const uint32_t address = 0x200;
        ASSERT_EQ(Download(address, data, shortForm), XFER_OK);
        m_adapter->With([&](CProgrammerEmulator& emulator) {
            for (size_t i = 0; i < data.size(); ++i)
                ASSERT_EQ(emulator.Chip(0).Get(address + static_cast<uint32_t>(i)), data[i]);
        });
        std::vector<uint8_t> back(data.size());
        int result = -1;
        m_prot.InitTransfer(static_cast<uint32_t>(back.size()));
        ASSERT_EQ(m_prot.Upload(address, static_cast<uint32_t>(back.size()), back.data(), nullptr,
                                result, shortForm, true),
                  1);
        EXPECT_EQ(result, XFER_OK);
        EXPECT_EQ(back, data);
        m_adapter->With([](CProgrammerEmulator& emulator) { emulator.Chip(0).Erase(); });
    }
    EXPECT_TRUE(m_ui.Errors().empty());
}

TEST_F(HostOverUsb, ACorruptedBlockIsCaughtByTheChecksum) {
    Attach();
    m_adapter->With(
        [](CProgrammerEmulator& emulator) { emulator.Faults().corruptDownload = true; });
    EXPECT_EQ(Download(0, TestPattern(300, 3), false), XFER_REFUSED_W);
    EXPECT_TRUE(m_ui.Errors().empty());
    // The same block again arrives whole.
    EXPECT_EQ(Download(0x1000, TestPattern(300, 3), false), XFER_OK);
}

// A read that finds nothing waits for the adapter (50 ms), so a command must not begin with
// one: with nothing stale to drop, ten exchanges take less than that together.
TEST_F(HostOverUsb, ACommandGoesOutAtOnceWhenNothingStaleWaits) {
    Attach();
    std::string identity;
    const uint64_t before = m_clock.NowMs();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(m_prot.GetIdent(identity), 1);
        EXPECT_EQ(identity, "Vireo");
    }
    EXPECT_LT(m_clock.NowMs() - before, 50u);
    EXPECT_TRUE(m_ui.Errors().empty());
}

// Words that came unasked, here before the next command, are dropped and the programmer is
// brought back in step, so they are never taken for that command's answer.
TEST_F(HostOverUsb, AnAnswerNobodyAskedForIsNeverTakenForTheNextCommand) {
    ASSERT_TRUE(m_server->Unplug(kAdapterPath));
    auto chatty = std::make_shared<CChattyAdapter>(MODEL_VIREO);
    m_adapter = chatty;
    ASSERT_TRUE(m_server->Plug(kAdapterPath, kAdapterSerial, m_adapter));
    Attach();
    std::string identity;
    ASSERT_EQ(m_prot.GetIdent(identity), 1);
    for (const char* words : {"Y0999\r\n", "Y09", "NC\r\nY0999\r\n"}) {
        SCOPED_TRACE(words);
        chatty->Chatter(words);
        uint16_t version = 0;
        EXPECT_EQ(m_prot.GetFirmwareVersion(version), 1);
        EXPECT_EQ(version, 0x0312);
    }
    EXPECT_TRUE(m_ui.Errors().empty());
}

TEST_F(HostOverUsb, AReplyAfterTheTimeoutIsNeverTakenForTheNextCommand) {
    Attach();
    ExpectLateRepliesKeptApart(m_prot, m_clock, m_ui,
                               [this](const auto& f) { m_adapter->With(f); });
}

TEST_F(HostOverUsb, AnAdapterPulledOutWhileTheHostWaitsEndsTheOperationAtOnce) {
    Attach();
    ASSERT_EQ(m_prot.SetDeviceType(0x42), 1);
    // The erase's progress stream stops after its first two stars; the host waits for more.
    m_adapter->With([](CProgrammerEmulator& emulator) {
        emulator.Faults().lateFrom = 13;
        emulator.Faults().lateMs = 600000;
    });
    UnplugOnFirstPump();
    CHeadlessReport report;
    const uint64_t before = m_clock.NowMs();
    EXPECT_EQ(m_prot.RunEraseXE(&report), 0);
    EXPECT_TRUE(m_unplugged);
    EXPECT_LT(m_clock.NowMs() - before, 1000u);
    EXPECT_EQ(m_ui.Errors(), kUnplugged);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(HostOverUsb, AnAdapterPulledOutDuringADownloadEndsItWithTheLinkMessage) {
    Attach();
    UnplugOnFirstPump();
    CHeadlessReport report;
    std::vector<uint8_t> data = TestPattern(2048, 4);
    EXPECT_EQ(Download(0, data, false, &report), -1);
    EXPECT_TRUE(m_unplugged);
    EXPECT_EQ(m_ui.Errors(), kUnplugged);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
}

TEST_F(HostOverUsb, AnAdapterPulledOutDuringAnUploadEndsItWithAnError) {
    Attach();
    UnplugOnFirstPump();
    CHeadlessReport report;
    std::vector<uint8_t> back(0x4000);
    int result = -1;
    m_prot.InitTransfer(static_cast<uint32_t>(back.size()));
    EXPECT_EQ(m_prot.Upload(0, static_cast<uint32_t>(back.size()), back.data(), &report, result,
                            false, false),
              0);
    EXPECT_TRUE(m_unplugged);
    EXPECT_EQ(m_ui.Errors(), kUnplugged);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(HostOverUsb, TheUnplugFaultPullsTheAdapterOutInTheMiddleOfATransfer) {
    struct Case {
        const char* name;
        std::function<void(CHeadlessReport&)> transfer;
        std::string error;
    };
    const Case cases[] = {
        {"download",
         [this](CHeadlessReport& report) {
             EXPECT_EQ(Download(0, TestPattern(2048, 4), false, &report), -1);
         },
         LoadString(IDS_COMMS_FAILURE_IN) + "F(X)P"},
        {"upload",
         [this](CHeadlessReport& report) {
             std::vector<uint8_t> back(0x1000);
             int result = -1;
             m_prot.InitTransfer(0x1000);
             EXPECT_EQ(m_prot.Upload(0, 0x1000, back.data(), &report, result, false, false), 0);
         },
         LoadString(IDS_COMMS_FAILURE_IN) + "FXR00040000100000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attach();
        m_adapter->With(
            [](CProgrammerEmulator& emulator) { emulator.Faults().unplugAfterBlocks = 2; });
        CHeadlessReport report;
        c.transfer(report);
        // One message: the transfer's failure, or the unplug when the library has learned of
        // it by then (its hot-plug thread runs on its own).
        ASSERT_EQ(m_ui.Errors().size(), 1u);
        EXPECT_TRUE(m_ui.Errors()[0] == c.error || m_ui.Errors() == kUnplugged) << m_ui.Errors()[0];
        // The library learns of the removal as of any other; the next command meets it.
        EXPECT_TRUE(UsbFixture::WaitFor([] { return USB_GetQtyOfProgrammers() == 0; }));
        EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
        // The next request says only that the adapter is unplugged, once however many of its
        // commands meet the loss.
        BeginRequest();
        std::string identity;
        EXPECT_EQ(m_prot.GetIdent(identity), 0);
        EXPECT_EQ(m_prot.GetIdent(identity), 0);
        ASSERT_EQ(m_ui.Errors().size(), 2u);
        EXPECT_EQ(m_ui.Errors()[1], kUnplugged[0]);
        EXPECT_EQ(m_ui.boxes.size(), 2u);
        // The user plugs it in again.
        m_prot.AttachPort(nullptr);
        m_port.reset();
        m_adapter = std::make_shared<CEmulatedAdapter>(Model());
        ASSERT_TRUE(m_server->Plug(kAdapterPath, kAdapterSerial, m_adapter));
        m_ui.boxes.clear();
    }
}

// The stars of a long operation come through the library as the programmer's time passes,
// and the operator can break it off half-way.
TEST_F(HostOverUsb, ALongOperationStreamsItsStarsAndCanBeBrokenOff) {
    Attach();
    const uint32_t size = 0x8000;
    UseProgrammedDevice(size);
    CHeadlessReport check;
    const uint64_t before = m_clock.NowMs();
    ASSERT_EQ(m_prot.RunChecksumXA(&check), 1);
    EXPECT_GE(m_clock.NowMs() - before,
              CEmulatorSpeed::Realistic().Us(EmulatorWork::Read, size) / 1000);
    EXPECT_EQ(check.progress.size(), 18u);

    const uint64_t half =
        m_clock.NowMs() + CEmulatorSpeed::Realistic().Us(EmulatorWork::Erase, size) / 2000;
    bool brokenOff = false;
    m_ui.onPump = [&] {
        if (!brokenOff && m_clock.NowMs() >= half)
            brokenOff = m_port->PutCtrlAndFlush(LINK_END_OF_LINE) == 1;
        return false;
    };
    CHeadlessReport erase;
    EXPECT_EQ(m_prot.RunEraseXE(&erase), 1);
    m_ui.onPump = nullptr;
    EXPECT_TRUE(brokenOff);
    ASSERT_EQ(m_prot.GetStatus(), 1);
    EXPECT_EQ(m_prot.Status().statusCode, 154);
    m_adapter->With([&](CProgrammerEmulator& emulator) {
        EXPECT_EQ(emulator.Chip(0).Get(0), 0xFF);
        EXPECT_EQ(emulator.Chip(0).Get(size - 1), 0x00);
    });
    EXPECT_TRUE(m_ui.Errors().empty());
}

// A host that goes away in the middle of a long operation (killed, or closed) leaves the
// programmer to finish it by itself into the device it was working on: devices fitted
// afterwards are never worked on when the next host connects.
TEST_F(HostOverUsb, AnOperationWhoseHostHasGoneIsFinishedBeforeTheNextHostComes) {
    Attach();
    const uint32_t size = 0x8000;
    UseProgrammedDevice(size);
    // The erase starts; the programmer's clock has not moved when the host goes.
    ASSERT_EQ(m_port->SendCommand("HXE", nullptr), 1);
    m_port->GetUsbLink()->CloseAdapter();
    const auto erased = [&] {
        bool whole = false;
        m_adapter->With([&](CProgrammerEmulator& emulator) {
            whole = emulator.Chip(0).Get(0) == 0xFF && emulator.Chip(0).Get(size - 1) == 0xFF &&
                    !emulator.IsBusy();
        });
        return whole;
    };
    EXPECT_TRUE(UsbFixture::WaitFor(erased));

    // Time passes, a new device goes into the socket, a new host connects: the device is as
    // it was fitted.
    m_clock.Advance(CEmulatorSpeed::Realistic().Us(EmulatorWork::Erase, size) / 1000 + 1000);
    m_adapter->With([&](CProgrammerEmulator& emulator) {
        emulator.Chip(0) = CEmulatedChip(size);
        emulator.Chip(0).Fill(0, std::vector<uint8_t>(size, 0x00));
    });
    Attach();
    std::string identity;
    ASSERT_EQ(m_prot.GetIdent(identity), 1);
    m_adapter->With([&](CProgrammerEmulator& emulator) {
        EXPECT_EQ(emulator.Chip(0).Get(0), 0x00);
        EXPECT_EQ(emulator.Chip(0).Get(size - 1), 0x00);
    });
}

// A host that goes away in the middle of a slowed programming download (killed while its
// bytes go down, the programmer far behind them) leaves nothing for the next host to wait
// for: its first download is answered as soon as its own bytes are programmed.
TEST_F(HostOverUsb, ADownloadWhoseHostHasGoneKeepsTheNextHostWaitingForNothing) {
    Attach();
    const uint32_t size = 0x8000;
    m_adapter->With([&](CProgrammerEmulator& emulator) {
        emulator.SetDeviceSize(size);
        CEmulatorSpeed slow = CEmulatorSpeed::Realistic();
        ASSERT_TRUE(CEmulatorSpeed::Parse("50", slow));
        emulator.SetSpeed(slow);
    });
    ASSERT_EQ(m_prot.SetDeviceType(0x42), 1);
    // Half the device goes down, a minute's programming at this speed; then the host goes.
    const std::vector<uint8_t> data = TestPattern(size, 5);
    int result = -1;
    ASSERT_TRUE(m_prot.StartDownload(0, size, result, false));
    ASSERT_EQ(result, XFER_OK);
    ASSERT_EQ(m_prot.SendData(data.data(), size / 2, nullptr, result, false), 1);
    m_port->GetUsbLink()->CloseAdapter();
    // The programmer has given the download up and takes commands again.
    const auto free = [&] {
        bool takes = false;
        m_adapter->With([&](CProgrammerEmulator& emulator) { takes = emulator.TakesData(); });
        return takes;
    };
    ASSERT_TRUE(UsbFixture::WaitFor(free));

    Attach();
    m_adapter->With([](CProgrammerEmulator& emulator) { emulator.Chip(0).Erase(); });
    const uint64_t before = m_clock.NowMs();
    EXPECT_EQ(Download(0, TestPattern(256, 6), false), XFER_OK);
    // A 256-byte block takes half a second at this speed.
    EXPECT_LT(m_clock.NowMs() - before, 5000u);
    EXPECT_TRUE(m_ui.Errors().empty());
}

} // namespace
