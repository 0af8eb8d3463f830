// An emulator server that is slow to answer, as on a busy machine: the library's wait for it
// runs out (on the library's clock) before the answer comes. That is not an unplug: the
// adapter stays open and the late answer is taken in its turn, every byte once.

#include "tests/usb/UsbFixture.h"
#include "usb/EmulatorPipe.h"
#include "usb/UsbExports.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A scripted adapter whose server stalls on the next read or write of it: the host's clock
// runs on past the library's wait, and the server goes on only once the test lets it.
class CStallingAdapter : public CScriptedAdapter {
public:
    explicit CStallingAdapter(CFakeClock& clock) : m_clock(clock) {}

    void StallNextRead() { m_stallRead = true; }
    void StallNextWrite() { m_stallWrite = true; }
    void Release() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_released = true;
        }
        m_freed.notify_all();
    }

    void Received(const uint8_t* data, size_t count) override {
        if (m_stallWrite.exchange(false))
            Stall();
        CScriptedAdapter::Received(data, count);
    }
    size_t Take(uint8_t* data, size_t max) override {
        if (m_stallRead.exchange(false))
            Stall();
        return CScriptedAdapter::Take(data, max);
    }

private:
    void Stall() {
        m_clock.Advance(CEmulatorPipe::kAnswerMs + 1000);
        std::unique_lock<std::mutex> lock(m_lock);
        m_freed.wait(lock, [this] { return m_released; });
        m_released = false;
    }

    CFakeClock& m_clock;
    std::atomic<bool> m_stallRead{false};
    std::atomic<bool> m_stallWrite{false};
    std::mutex m_lock;
    std::condition_variable m_freed;
    bool m_released = false;
};

class SlowServer : public UsbFixture {
protected:
    void SetUp() override {
        UsbFixture::SetUp();
        m_adapter = std::make_shared<CStallingAdapter>(m_clock);
        ASSERT_TRUE(m_server->Plug("emu/slow", 1, m_adapter));
        ASSERT_EQ(USB_InitDll(), 1);
        ASSERT_EQ(USB_Open(), 1);
        m_adapter->Forget();
    }
    void TearDown() override {
        // A server still stalled could not stop.
        m_adapter->Release();
        UsbFixture::TearDown();
    }

    std::shared_ptr<CStallingAdapter> m_adapter;
};

TEST_F(SlowServer, ALateReadIsTakenInItsTurn) {
    m_adapter->StallNextRead();
    EXPECT_EQ(USB_GetC(), -1);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
    m_adapter->Queue(Bytes("Z"));
    m_adapter->Release();
    EXPECT_EQ(USB_GetC(), 'Z');
    EXPECT_EQ(USB_GetC(), -1);
    EXPECT_EQ(USB_PutS("OK\r"), 1);
    EXPECT_EQ(m_adapter->Data(), Bytes("OK"));
}

TEST_F(SlowServer, ALateAcknowledgementIsNotAFailedWrite) {
    m_adapter->StallNextWrite();
    EXPECT_EQ(USB_PutS("AB\r"), 1);
    m_adapter->Release();
    EXPECT_EQ(USB_PutS("C\r"), 1);
    EXPECT_EQ(m_adapter->Data(), Bytes("ABC"));
    EXPECT_EQ(m_adapter->Controls(), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
}

} // namespace
