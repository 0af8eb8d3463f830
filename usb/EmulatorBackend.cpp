/*
 * Follows the adapters a socket server reports and opens pipes to them. Start connects the monitor
 * on the caller's thread, then Run takes over on m_thread, reading frames and reconnecting after a
 * loss. Handle updates m_present and tells m_events, and Disconnect reports whatever m_present
 * still holds as removed. Neither m_monitor nor m_present has a lock, so the caller's thread
 * touches them just before the monitor thread starts or after it is joined. QuerySerial and
 * OpenPipe use connections of their own.
 */
#include "usb/EmulatorBackend.h"

#include "usb/EmulatorPipe.h"
#include "usb/EmulatorWire.h"

#include <algorithm>
#include <chrono>

CEmulatorBackend::~CEmulatorBackend() { Stop(); }

bool CEmulatorBackend::Start(IAdapterEvents& events) {
    // Joins a thread left from an earlier Start; assigning to a std::thread that is still joinable
    // would terminate the program.
    Stop();
    m_events = &events;
    m_stop.store(false, std::memory_order_release);
    // A failure here is not an error, as Run tries again when m_monitor is negative.
    Connect();
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CEmulatorBackend::Stop() {
    // The flag must be set before the join, or Run would not end; the socket is closed after it,
    // when Run can no longer be reading from it.
    m_stop.store(true, std::memory_order_release);
    if (m_thread.joinable())
        m_thread.join();
    if (m_monitor >= 0)
        ::close(m_monitor);
    m_monitor = -1;
    m_present.clear();
}

bool CEmulatorBackend::Connect() {
    m_monitor = WireConnect(m_socketPath);
    if (m_monitor < 0)
        return false;
    if (!WireSend(m_monitor, kWireMonitor, nullptr, 0)) {
        Disconnect();
        return false;
    }
    // Takes the adapters already present, one arrival frame at a time, until kWireListed ends the
    // listing.
    for (;;) {
        WireFrame frame;
        if (WireReceive(m_monitor, frame, kAnswerMs) != 1) {
            Disconnect();
            return false;
        }
        if (frame.type == kWireListed)
            return true;
        if (!Handle(frame)) {
            Disconnect();
            return false;
        }
    }
}

// The server is gone: its adapters are gone with it.
void CEmulatorBackend::Disconnect() {
    if (m_monitor >= 0)
        ::close(m_monitor);
    m_monitor = -1;
    std::vector<std::string> present;
    // Empties m_present before the events go out, so the list already matches the lost connection
    // when they are handled.
    present.swap(m_present);
    for (const std::string& path : present)
        m_events->AdapterRemoved(path);
}

bool CEmulatorBackend::Handle(const WireFrame& frame) {
    std::string path(frame.payload.begin(), frame.payload.end());
    if (frame.type == kWireArrive) {
        m_present.push_back(path);
        m_events->AdapterArrived(path);
    } else if (frame.type == kWireDepart) {
        auto it = std::find(m_present.begin(), m_present.end(), path);
        if (it != m_present.end())
            m_present.erase(it);
        m_events->AdapterRemoved(path);
    } else {
        return false;
    }
    // The server waits for this, so that a plug or unplug it reports is already in the table.
    return WireSend(m_monitor, kWireAck, nullptr, 0);
}

void CEmulatorBackend::Run() {
    while (!m_stop.load(std::memory_order_acquire)) {
        if (m_monitor < 0) {
            // Waits 200 ms in four steps of 50, so that Stop is noticed within about one step.
            for (int waited = 0; waited < kReconnectMs && !m_stop.load(); waited += kPollMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            if (!m_stop.load())
                Connect();
            continue;
        }
        WireFrame frame;
        int got = WireReceive(m_monitor, frame, kPollMs);
        // A result of 0 means no frame came within the poll time; the loop then just checks m_stop
        // again.
        if (got < 0 || (got == 1 && !Handle(frame)))
            Disconnect();
    }
}

bool CEmulatorBackend::QuerySerial(const std::string& path, uint32_t& serial) {
    // The monitor cannot carry this query: it may be made from within AdapterArrived, while Handle
    // still owes the server an acknowledgement there.
    int fd = WireConnect(m_socketPath);
    if (fd < 0)
        return false;
    WireFrame answer;
    bool known = WireSend(fd, kWireSerial, path) && WireReceive(fd, answer, kAnswerMs) == 1 &&
                 answer.type == kWireSerialNo && answer.payload.size() == 4;
    ::close(fd);
    if (known)
        serial = WireGetU32(answer.payload, 0);
    return known;
}

std::unique_ptr<IUsbPipe> CEmulatorBackend::OpenPipe(const std::string& path, bool input) {
    int fd = WireConnect(m_socketPath);
    if (fd < 0)
        return nullptr;
    // The request is one direction byte followed by the path's bytes.
    std::vector<uint8_t> request{input ? kWirePipeIn : kWirePipeOut};
    request.insert(request.end(), path.begin(), path.end());
    WireFrame answer;
    if (!WireSend(fd, kWireOpen, request) || WireReceive(fd, answer, kAnswerMs) != 1 ||
        answer.type != kWireAck) {
        ::close(fd);
        return nullptr;
    }
    // The pipe takes over the descriptor and closes it; on the failure paths above it is closed
    // here.
    return std::make_unique<CEmulatorPipe>(fd, m_clock);
}
