#pragma once
// Adapters on the real bus through libusb: enumeration, and hot-plug callbacks that the
// backend's own thread receives and hands on to the table.

#include "usb/UsbBackend.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

struct libusb_context;
struct libusb_device;
struct LibusbClaim;

class CLibusbBackend : public IUsbBackend {
public:
    ~CLibusbBackend() override;

    bool Start(IAdapterEvents& events) override;
    void Stop() override;
    bool QuerySerial(const std::string& path, uint32_t& serial) override;
    std::unique_ptr<IUsbPipe> OpenPipe(const std::string& path, bool input) override;

    // The device path of an adapter: its node below /dev/bus/usb.
    static std::string PathOf(libusb_device* device);
    // Callback of libusb; only queues the event for the backend's thread.
    void Queue(bool arrived, std::string path);

private:
    void Enumerate();
    void Run();
    void DeliverQueued();
    // The adapter's device in a fresh list (referenced); null when it is not there.
    libusb_device* Find(const std::string& path);
    std::shared_ptr<LibusbClaim> Claim(const std::string& path);

    libusb_context* m_context = nullptr;
    IAdapterEvents* m_events = nullptr;
    int m_callback = 0;
    bool m_hotplug = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_queueLock;
    std::deque<std::pair<bool, std::string>> m_queue;
    // The claim each open adapter's pipes share.
    std::mutex m_claimsLock;
    std::map<std::string, std::weak_ptr<LibusbClaim>> m_claims;
};
