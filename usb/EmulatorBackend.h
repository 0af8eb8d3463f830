#pragma once
// Adapters of the programmer emulator's socket server (QEL_USB_EMULATOR=<socket path>).
// A monitor connection lists the adapters present and then reports arrivals and removals;
// when the server goes away its adapters count as unplugged, and the backend keeps trying to
// reach it again, so a server that starts later shows up like a plugged adapter.

#include "usb/UsbBackend.h"
#include "usb/UsbClock.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct WireFrame;

class CEmulatorBackend : public IUsbBackend {
public:
    // The pipes measure how long they wait for the server on the library's clock.
    CEmulatorBackend(std::string socketPath, const CUsbClock& clock)
        : m_socketPath(std::move(socketPath)), m_clock(clock) {}
    ~CEmulatorBackend() override;

    bool Start(IAdapterEvents& events) override;
    void Stop() override;
    bool QuerySerial(const std::string& path, uint32_t& serial) override;
    std::unique_ptr<IUsbPipe> OpenPipe(const std::string& path, bool input) override;

    // Waits of the monitor thread, so that a stop is seen soon.
    static constexpr int kPollMs = 50;
    static constexpr int kReconnectMs = 200;
    static constexpr int kAnswerMs = 2000;

private:
    // Connects the monitor and takes the listing; false when the server is not there.
    bool Connect();
    void Disconnect();
    // Handles one frame of the monitor; false when the connection is unusable.
    bool Handle(const WireFrame& frame);
    void Run();

    std::string m_socketPath;
    const CUsbClock& m_clock;
    IAdapterEvents* m_events = nullptr;
    int m_monitor = -1;
    std::vector<std::string> m_present;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
