// A bulk write that the adapter takes only in part before its time runs out: what went out is
// not sent again, what did not go out goes with the next write, so the programmer receives
// every byte once.

#include "tests/support/FakeClock.h"
#include "usb/LibusbPipe.h"
#include "usb/UsbAdapterLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <libusb.h>
#include <vector>

namespace {

// The adapter on the bus: it takes what the host writes, at most `accept` bytes of the next
// transfer (the transfer then times out), and answers the reset code with a line feed.
struct FakeBus {
    std::vector<uint8_t> wire;
    std::vector<uint8_t> answer;
    int accept = INT_MAX;

    int Transfer(unsigned char* data, int length, int* transferred) {
        const int taken = std::min(length, accept);
        accept = INT_MAX;
        for (int i = 0; i + 1 < taken; ++i)
            if (data[i] == CUsbAdapterLink::kEscape && data[i + 1] == 0)
                answer.push_back('\n');
        wire.insert(wire.end(), data, data + taken);
        *transferred = taken;
        return taken < length ? LIBUSB_ERROR_TIMEOUT : 0;
    }
};

class CAnswerPipe : public IUsbPipe {
public:
    explicit CAnswerPipe(FakeBus& bus) : m_bus(bus) {}
    bool Write(const uint8_t*, size_t, size_t& written) override {
        written = 0;
        return false;
    }
    int Read(uint8_t* data, size_t max, uint32_t, bool& expired) override {
        const size_t n = std::min(max, m_bus.answer.size());
        std::copy_n(m_bus.answer.begin(), n, data);
        m_bus.answer.erase(m_bus.answer.begin(), m_bus.answer.begin() + static_cast<long>(n));
        expired = n == 0;
        return static_cast<int>(n);
    }

private:
    FakeBus& m_bus;
};

// An adapter whose output pipe is a libusb pipe on the fake bus.
class CFakeBusBackend : public IUsbBackend {
public:
    explicit CFakeBusBackend(FakeBus& bus) : m_bus(bus) {}
    bool Start(IAdapterEvents& events) override {
        events.AdapterArrived("bus/1");
        return true;
    }
    void Stop() override {}
    bool QuerySerial(const std::string&, uint32_t&) override { return false; }
    std::unique_ptr<IUsbPipe> OpenPipe(const std::string&, bool input) override {
        if (input)
            return std::make_unique<CAnswerPipe>(m_bus);
        return std::make_unique<CLibusbPipe>(
            std::make_shared<LibusbClaim>(), 0x01,
            [this](libusb_device_handle*, unsigned char, unsigned char* data, int length,
                   int* transferred,
                   unsigned) { return m_bus.Transfer(data, length, transferred); });
    }

private:
    FakeBus& m_bus;
};

uint64_t FakeNow(void* clock) { return static_cast<CFakeClock*>(clock)->NowMs(); }
void FakePass(void* clock, uint32_t ms) { static_cast<CFakeClock*>(clock)->SleepMs(ms); }

std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i & 0x7F); // no escape byte among them
    return bytes;
}

TEST(PartialWrite, TheProgrammerReceivesEveryByteOnce) {
    struct Case {
        const char* name;
        // Puts bytes into the link; the write they cause is taken only in part.
        std::function<void(CUsbAdapterLink&)> failing;
        // Puts the rest out once the bus takes everything.
        std::function<void(CUsbAdapterLink&)> retry;
        std::vector<uint8_t> wire;
    };
    const std::vector<uint8_t> data = Pattern(300);
    std::vector<uint8_t> withControl(data.begin(), data.begin() + 127);
    withControl.insert(withControl.end(), {CUsbAdapterLink::kEscape, 1});
    const Case cases[] = {
        {"a full buffer of data",
         [&](CUsbAdapterLink& link) {
             int count = 300;
             EXPECT_EQ(link.PutBuf(reinterpret_cast<const char*>(data.data()), &count), 0);
         },
         [](CUsbAdapterLink& link) { EXPECT_EQ(link.PutCFlush(), 1); },
         std::vector<uint8_t>(data.begin(), data.begin() + 128)},
        {"a control code that fills the buffer",
         [&](CUsbAdapterLink& link) {
             int count = 127;
             EXPECT_EQ(link.PutBuf(reinterpret_cast<const char*>(data.data()), &count), 1);
             EXPECT_EQ(link.PutCtrlAndFlush(1), 0);
         },
         [](CUsbAdapterLink& link) { EXPECT_EQ(link.PutCtrlAndFlush(1), 1); }, withControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeClock clock;
        CUsbClock usbClock;
        usbClock.Install(FakeNow, FakePass, &clock);
        FakeBus bus;
        CFakeBusBackend backend(bus);
        CAdapterTable table;
        ASSERT_TRUE(backend.Start(table));
        CUsbAdapterLink link(table, usbClock);
        link.SetBackend(&backend);
        ASSERT_EQ(link.Open(), 1);
        bus.wire.clear();
        bus.accept = 100;
        c.failing(link);
        EXPECT_EQ(bus.wire, std::vector<uint8_t>(data.begin(), data.begin() + 100));
        c.retry(link);
        EXPECT_EQ(bus.wire.size(), c.wire.size());
        EXPECT_EQ(bus.wire, c.wire);
        link.Close();
    }
}

} // namespace
