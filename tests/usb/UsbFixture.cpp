/*
 * Gives each test an adapter server on a socket of its own, points the usb library at it through
 * the environment and swaps the library's clock for the fake one. Adapters plugged into that
 * server are returned to the test as scripted objects it can inspect. Teardown closes the library
 * first and only then takes away its clock and the server.
 */
#include "tests/usb/UsbFixture.h"

#include "tests/support/TestEnvironment.h"
#include "usb/UsbExports.h"

#include <cstdlib>

namespace {

uint64_t FakeNow(void*) { return Clock().NowMs(); }

void FakePass(void*, uint32_t ms) { Clock().SleepMs(ms); }

} // namespace

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void UsbFixture::SetUp() {
    std::string socketPath = MakeTestFolder("bus") + "adapters.sock";
    m_server = std::make_unique<CAdapterServer>(socketPath);
    ASSERT_TRUE(m_server->Start());
    setenv("QEL_USB_EMULATOR", socketPath.c_str(), 1);
    QelUsbSetClock(FakeNow, FakePass, nullptr);
}

void UsbFixture::TearDown() {
    USB_Close();
    USB_TidyUpForExitDll();
    QelUsbSetClock(nullptr, nullptr, nullptr);
    m_server->Stop();
    unsetenv("QEL_USB_EMULATOR");
}

std::shared_ptr<CScriptedAdapter> UsbFixture::Plug(const std::string& path, uint32_t serial) {
    auto adapter = std::make_shared<CScriptedAdapter>();
    EXPECT_TRUE(m_server->Plug(path, serial, adapter)) << path;
    return adapter;
}

void UsbFixture::Unplug(const std::string& path) { EXPECT_TRUE(m_server->Unplug(path)) << path; }

std::shared_ptr<CScriptedAdapter> UsbFixture::OpenOne() {
    auto adapter = Plug("emu/adapter-0", 0x1234);
    EXPECT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_Open(), 1);
    adapter->Forget();
    return adapter;
}

bool UsbFixture::WaitFor(const std::function<bool()>& condition) {
    // The reader thread may be slow to run on a loaded machine, never to act.
    return WaitPatiently(condition);
}

std::vector<uint8_t> UsbFixture::Receive(size_t count) {
    std::vector<uint8_t> received;
    // n goes in as the room in chunk and comes back as the bytes received, so each poll sets it
    // afresh. A zero return also ends the wait, and the caller gets what came until then.
    WaitFor([&] {
        char chunk[256];
        unsigned n = sizeof chunk;
        if (USB_GetBuf(chunk, &n) == 0)
            return true;
        received.insert(received.end(), chunk, chunk + n);
        return received.size() >= count;
    });
    return received;
}
