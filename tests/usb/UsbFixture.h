#pragma once
// Runs the usb library against an adapter bus of its own: a socket server in a private
// folder, named to the library by QEL_USB_EMULATOR, and a fake clock for the library's waits.

#include "tests/support/FakeClock.h"
#include "tests/usb/ScriptedAdapter.h"
#include "tools/qel-emulator/AdapterServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UsbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs an adapter with a scripted programmer behind it.
    std::shared_ptr<CScriptedAdapter> Plug(const std::string& path, uint32_t serial = 0);
    void Unplug(const std::string& path);
    // Plugs one adapter, starts the library and opens the adapter.
    std::shared_ptr<CScriptedAdapter> OpenOne();

public:
    // Waits (really: another thread has to act) until the condition holds; false after 10 s.
    static bool WaitFor(const std::function<bool()>& condition);
    // Receives exactly count bytes with USB_GetBuf; fewer when the link ends first.
    static std::vector<uint8_t> Receive(size_t count);

protected:
    std::unique_ptr<CAdapterServer> m_server;
    CScopedFakeClock m_clock;
};

std::vector<uint8_t> Bytes(const std::string& text);
