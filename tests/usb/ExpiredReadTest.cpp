// Bytes that arrive in a read whose wait runs out belong to the host like any others. The
// adapter here is a bare peer on the socket protocol that answers the reader thread's read
// with bytes and the "wait ran out" flag together, as a real bus does with a partly filled
// transfer that timed out.

#include "tests/support/FakeClock.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/UsbFixture.h"
#include "usb/EmulatorWire.h"
#include "usb/UsbExports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Plays the adapter's side of the socket protocol with just enough answers for the library to
// list, open and read one adapter. One thread accepts connections and gives each its own serving
// thread, which polls for frames until the peer stops. Bytes handed to Deliver wait in m_pending
// until a read frame on some connection takes them, and they go out marked as expired. The test
// checks that such bytes reach the host both through the reader thread and through a direct
// USB_GetBuf.
class CTimedOutPeer {
public:
    explicit CTimedOutPeer(const std::string& path) {
        sockaddr_un address;
        WireFillAddress(path, address);
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The socket is listening before the constructor returns, so the library can connect even
        // if the acceptor thread has not yet run.
        listen(m_listen, 8);
        m_acceptor = std::thread([this] { Accept(); });
    }

    ~CTimedOutPeer() {
        m_stop.store(true);
        shutdown(m_listen, SHUT_RDWR);
        // The acceptor is joined first because it alone adds to m_connections; after that the list
        // can be walked without a lock. The listening socket is closed last, when no thread uses
        // it.
        m_acceptor.join();
        for (std::thread& t : m_connections)
            t.join();
        close(m_listen);
    }

    // The next read of the input pipe gets these bytes with the expired flag.
    void Deliver(const std::string& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending = bytes;
    }

private:
    void Accept() {
        while (!m_stop.load()) {
            // The wait is kept to 20 ms so that a stop request is noticed soon.
            if (!WireWaitReadable(m_listen, 20))
                continue;
            int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            m_connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        WireFrame frame;
        while (!m_stop.load()) {
            int got = WireReceive(fd, frame, 20);
            if (got < 0)
                break;
            if (got == 1)
                Answer(fd, frame);
        }
        close(fd);
    }

    void Answer(int fd, const WireFrame& frame) {
        std::vector<uint8_t> none;
        switch (frame.type) {
        case kWireMonitor:
            WireSend(fd, kWireArrive, std::string("raw/0"));
            WireSend(fd, kWireListed, none);
            break;
        case kWireSerial: WireSend(fd, kWireSerialNo, std::vector<uint8_t>{1, 0, 0, 0}); break;
        case kWireOpen: WireSend(fd, kWireAck, none); break;
        case kWireWrite:
            // Writing the bound as i + 1 < size keeps an empty payload from wrapping below zero.
            for (size_t i = 0; i + 1 < frame.payload.size(); ++i) {
                if (frame.payload[i] == 0x9B && frame.payload[i + 1] == 0x00)
                    m_resetSeen.store(true);
            }
            WireSend(fd, kWireAck, none);
            break;
        case kWireRead: AnswerRead(fd, WireGetU32(frame.payload, 4)); break;
        default: break;
        }
    }

    void AnswerRead(int fd, uint32_t waitMs) {
        std::string bytes;
        {
            // The swap hands the bytes to one read only, and the lock is released before the sleep
            // and the sends below.
            std::lock_guard<std::mutex> guard(m_lock);
            bytes.swap(m_pending);
        }
        // The exchange clears the flag, so one marked write gets one such answer. The leading 0
        // stands where the other answers carry kWireWaitExpired.
        if (m_resetSeen.exchange(false)) {
            WireSend(fd, kWireBytes, std::vector<uint8_t>{0, '\n'});
            return;
        }
        // This is real time, not the fake clock: a wait of 50 ms becomes 5, one of 3 stays 3. It
        // keeps a reader that asks again at once from spinning.
        if (bytes.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(waitMs, 5)));
        // The flag byte leads the payload, so "more" goes out as 5 bytes.
        std::vector<uint8_t> answer{kWireWaitExpired};
        answer.insert(answer.end(), bytes.begin(), bytes.end());
        WireSend(fd, kWireBytes, answer);
    }

    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_resetSeen{false};
    std::mutex m_lock;
    std::string m_pending;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

uint64_t FakeNow(void*) { return Clock().NowMs(); }

void FakePass(void*, uint32_t ms) { Clock().SleepMs(ms); }

TEST(ExpiredRead, TheReaderThreadKeepsBytesOfAReadWhoseWaitRanOut) {
    CScopedFakeClock clock;
    std::string path = MakeTestFolder("expired") + "peer.sock";
    CTimedOutPeer peer(path);
    setenv("QEL_USB_EMULATOR", path.c_str(), 1);
    QelUsbSetClock(FakeNow, FakePass, nullptr);
    ASSERT_EQ(USB_InitDll(), 1);
    ASSERT_EQ(USB_GetQtyOfProgrammers(), 1);
    ASSERT_EQ(USB_Open(), 1);
    ASSERT_EQ(USB_BackgroundReading(1), 1);
    peer.Deliver("partial");
    std::vector<uint8_t> received = UsbFixture::Receive(7);
    EXPECT_EQ(std::string(received.begin(), received.end()), "partial");
    // The reader is stopped before the next Deliver, so that USB_GetBuf has to fetch those bytes
    // itself.
    EXPECT_EQ(USB_BackgroundReading(0), 0);
    // The host's own reads keep them as well.
    peer.Deliver("more");
    char buffer[8];
    // Holds the buffer's room, 8, going in and the number of bytes received, 4, coming out.
    unsigned count = sizeof buffer;
    ASSERT_EQ(USB_GetBuf(buffer, &count), 1);
    EXPECT_EQ(std::string(buffer, count), "more");
    USB_Close();
    // The library is shut down while the peer still answers and before its clock callbacks are
    // taken away.
    USB_TidyUpForExitDll();
    QelUsbSetClock(nullptr, nullptr, nullptr);
    unsetenv("QEL_USB_EMULATOR");
}

} // namespace
