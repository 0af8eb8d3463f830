/*
 * Runs the bus on one server thread, which polls the sockets, turns each incoming frame into a
 * change of a connection's role or a call to an adapter's device, and answers waiting reads from
 * what the device yields. Plug and Unplug reach that thread as queued commands, so the adapter and
 * connection lists need no lock while it runs. Each change is announced to the monitors, and a
 * shared Waiter holds the caller until they acknowledge it or the wait runs out. A dropped
 * connection is only marked Closed at first and leaves the list at the end of the pass.
 */
#include "tools/qel-emulator/AdapterServer.h"

#include "usb/EmulatorWire.h"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <strings.h>

// Completion of one Plug or Unplug: done once the command ran and every monitor it was
// announced to has acknowledged it (or has gone).
struct CAdapterServer::Waiter {
    std::mutex lock;
    std::condition_variable changed;
    int outstanding = 0;
    // Kept apart from the count, which is also 0 before the command has announced anything.
    bool ran = false;
    bool result = false;

    void Add() {
        std::lock_guard<std::mutex> guard(lock);
        ++outstanding;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        --outstanding;
        changed.notify_all();
    }
    void Ran(bool value) {
        std::lock_guard<std::mutex> guard(lock);
        ran = true;
        result = value;
        changed.notify_all();
    }
};

namespace {

// Also sizes the answer buffer in ServeReads, so a host asking for 4096 bytes gets at most 256 in
// one answer.
constexpr size_t kLargestRead = 256;
// While reads wait, devices that produce bytes on their own are looked at this often.
constexpr int kTickMs = 10;

} // namespace

CAdapterServer::~CAdapterServer() { Stop(); }

bool CAdapterServer::Start() {
    return m_socket.Start(m_socketPath, 16, [this] { Run(); });
}

// The thread ends first because the lists belong to it. Connections are dropped while the adapters
// still exist, so each device with an open pipe hears HostGone and callers still waiting for an
// acknowledgement are released.
void CAdapterServer::Stop() {
    m_socket.StopThread();
    for (auto& connection : m_connections)
        Drop(*connection);
    m_connections.clear();
    m_adapters.clear();
    m_socket.Stop();
}

void CAdapterServer::Notify() { m_socket.Wake(); }

// Must not be called on the server thread, which would then wait for a command that only it can
// run.
bool CAdapterServer::Post(std::function<bool(std::shared_ptr<Waiter>)> command) {
    if (!m_socket.Running())
        return false;
    // Shared, because after a timeout the queued command and the monitors' queues may still refer
    // to it when this call has returned.
    auto waiter = std::make_shared<Waiter>();
    {
        std::lock_guard<std::mutex> guard(m_commandsLock);
        m_commands.push_back([command, waiter] { waiter->Ran(command(waiter)); });
    }
    Notify();
    std::unique_lock<std::mutex> lock(waiter->lock);
    // Both conditions count: Ran comes after the command has added every monitor, so a count of 0
    // is final only then. When the time runs out with acknowledgements outstanding, the command's
    // own result is still returned.
    waiter->changed.wait_for(lock, std::chrono::milliseconds(kAckWaitMs),
                             [&] { return waiter->ran && waiter->outstanding <= 0; });
    return waiter->ran && waiter->result;
}

bool CAdapterServer::Plug(const std::string& path, uint32_t serial,
                          std::shared_ptr<IAdapterDevice> device) {
    // The arguments are captured by value, since the command can run after a caller that timed out
    // has gone.
    return Post([this, path, serial, device](std::shared_ptr<Waiter> waiter) {
        if (Find(path))
            return false;
        m_adapters.push_back({path, serial, device});
        Announce(kWireArrive, path, waiter);
        return true;
    });
}

bool CAdapterServer::Unplug(const std::string& path) {
    return Post([this, path](std::shared_ptr<Waiter> waiter) { return Remove(path, waiter); });
}

bool CAdapterServer::Remove(const std::string& path, const std::shared_ptr<Waiter>& waiter) {
    // Matched regardless of case; the removal is announced as spelt by the caller.
    auto it = std::find_if(m_adapters.begin(), m_adapters.end(), [&](const Adapter& a) {
        // The lengths are compared first because strncasecmp looks only at the given number of
        // characters: without this, unplugging "a1" would also match "a10".
        return a.path.size() == path.size() &&
               strncasecmp(a.path.c_str(), path.c_str(), path.size()) == 0;
    });
    if (it == m_adapters.end())
        return false;
    // The adapter's pipes break at once, as a cable pulled in the middle of a transfer.
    std::string removed = it->path;
    // Erased before its pipes are dropped, so Drop no longer finds the adapter and its device gets
    // no HostGone for a cable that was pulled.
    m_adapters.erase(it);
    for (auto& connection : m_connections) {
        bool pipe = connection->role == Role::PipeIn || connection->role == Role::PipeOut;
        if (pipe && connection->path == removed)
            Drop(*connection);
    }
    Announce(kWireDepart, path, waiter);
    return true;
}

void CAdapterServer::RemoveIfGone(const std::string& path) {
    Adapter* adapter = Find(path);
    if (adapter && adapter->device->IsGone())
        Remove(path, std::make_shared<Waiter>());
}

void CAdapterServer::Announce(uint8_t type, const std::string& path,
                              const std::shared_ptr<Waiter>& waiter) {
    for (auto& connection : m_connections) {
        if (connection->role != Role::Monitor)
            continue;
        if (!WireSend(connection->fd, type, path)) {
            Drop(*connection);
            continue;
        }
        waiter->Add();
        // Queued in the order of sending, as an acknowledgement names no change and is matched to
        // the oldest entry. It cannot be handled before this line, since this same thread reads it
        // later.
        connection->waiters.push_back(waiter);
    }
}

CAdapterServer::Adapter* CAdapterServer::Find(const std::string& path) {
    for (Adapter& adapter : m_adapters) {
        if (adapter.path == path)
            return &adapter;
    }
    return nullptr;
}

// Can be called twice on one connection: the second time the descriptor is -1, the role is Closed
// and no waiter is left, so nothing is closed, released or reported again.
void CAdapterServer::Drop(Connection& connection) {
    if (connection.fd >= 0)
        ::close(connection.fd);
    connection.fd = -1;
    const bool pipe = connection.role == Role::PipeIn || connection.role == Role::PipeOut;
    // Set before HostGoneIfNoPipe looks, or this connection would count as an open pipe. With an
    // in and an out pipe open, the first drop reports nothing and the second reports HostGone.
    connection.role = Role::Closed;
    connection.readPending = false;
    for (auto& waiter : connection.waiters)
        waiter->Release();
    connection.waiters.clear();
    if (pipe)
        HostGoneIfNoPipe(connection.path);
}

void CAdapterServer::HostGoneIfNoPipe(const std::string& path) {
    for (const auto& other : m_connections)
        if ((other->role == Role::PipeIn || other->role == Role::PipeOut) && other->path == path)
            return;
    // What the host started is not left for the next one to finish.
    if (Adapter* adapter = Find(path))
        adapter->device->HostGone();
}

void CAdapterServer::RunCommands() {
    std::vector<std::function<void()>> commands;
    {
        std::lock_guard<std::mutex> guard(m_commandsLock);
        // Swapped out so that the commands run without the lock and other threads can go on
        // posting.
        commands.swap(m_commands);
    }
    for (auto& command : commands)
        command();
}

// Without a waiting read the result is -1 and poll sleeps until a socket or a wake stirs it.
// Otherwise the nearest deadline counts, held to 0..kTickMs: 3 ms left gives 3, 250 ms gives 10, a
// passed deadline gives 0.
int CAdapterServer::PollTimeoutMs() const {
    int timeout = -1;
    auto now = Clock::now();
    for (const auto& connection : m_connections) {
        if (!connection->readPending)
            continue;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(connection->readDeadline - now)
                .count();
        int wait = static_cast<int>(std::clamp<long long>(left, 0, kTickMs));
        timeout = timeout < 0 ? wait : std::min(timeout, wait);
    }
    return timeout;
}

void CAdapterServer::Run() {
    while (!m_socket.Stopping()) {
        std::vector<pollfd> fds = m_socket.PollSet();
        for (auto& connection : m_connections)
            fds.push_back({connection->fd, POLLIN, 0});
        int ready = ::poll(fds.data(), fds.size(), PollTimeoutMs());
        if (ready < 0 && errno != EINTR)
            break;
        m_socket.TakeWake(fds);
        RunCommands();
        const size_t first = CServerSocket::kFirstConnection;
        for (size_t i = 0; i + first < fds.size() && i < m_connections.size(); ++i) {
            // A command may have dropped the connection since the poll set was built; its
            // descriptor is then -1 and no longer matches its slot.
            if (fds[i + first].revents && m_connections[i]->fd == fds[i + first].fd)
                ReadFrom(*m_connections[i]);
        }
        // Accepted after the loop because a new connection has no slot in this poll set, and it
        // could be given a descriptor number just freed by a drop.
        if (fds[CServerSocket::kListen].revents)
            Accept();
        ServeReads();
        // The one place in the loop where entries are erased: drops happen while other methods
        // walk the list or hold a reference into it.
        std::erase_if(m_connections, [](const auto& c) { return c->role == Role::Closed; });
    }
}

void CAdapterServer::Accept() {
    const int fd = m_socket.Accept();
    if (fd < 0)
        return;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    m_connections.push_back(std::move(connection));
}

void CAdapterServer::ReadFrom(Connection& connection) {
    // The role is checked between frames so that those following a drop in the same input are not
    // handled.
    if (!CServerSocket::ReceiveFrames(
            connection.fd, connection.input, [&] { return connection.role != Role::Closed; },
            [&](const WireFrame& frame) { Handle(connection, frame); }))
        Drop(connection);
}

void CAdapterServer::Handle(Connection& connection, const WireFrame& frame) {
    std::string text(frame.payload.begin(), frame.payload.end());
    switch (frame.type) {
    case kWireMonitor:
        connection.role = Role::Monitor;
        // The library acknowledges the listing too; those acknowledgements wait for no one.
        for (const Adapter& adapter : m_adapters) {
            WireSend(connection.fd, kWireArrive, adapter.path);
            ++connection.listingAcks;
        }
        WireSend(connection.fd, kWireListed, nullptr, 0);
        break;
    case kWireAck:
        // With two adapters listed, the first two acknowledgements only count down and the third
        // releases the oldest waiter.
        if (connection.listingAcks > 0) {
            --connection.listingAcks;
        } else if (connection.role == Role::Monitor && !connection.waiters.empty()) {
            connection.waiters.front()->Release();
            connection.waiters.erase(connection.waiters.begin());
        }
        break;
    case kWireSerial:
        if (Adapter* adapter = Find(text)) {
            std::vector<uint8_t> serial;
            WirePutU32(serial, adapter->serial);
            WireSend(connection.fd, kWireSerialNo, serial);
        } else {
            WireSend(connection.fd, kWireFail, nullptr, 0);
        }
        break;
    case kWireOpen: HandleOpen(connection, frame); break;
    case kWireWrite: HandleWrite(connection, frame); break;
    case kWireRead:
        // One read may wait per connection, as its limit and deadline are stored in single fields.
        if (connection.role != Role::PipeIn || connection.readPending) {
            Drop(connection);
            break;
        }
        connection.readPending = true;
        connection.readMax =
            std::min<uint32_t>(WireGetU32(frame.payload, 0), static_cast<uint32_t>(kLargestRead));
        connection.readDeadline =
            Clock::now() + std::chrono::milliseconds(WireGetU32(frame.payload, 4));
        // Tried at once, so bytes already there, or a wait of 0 ms, are answered without another
        // poll.
        ServeReads();
        break;
    default: Drop(connection); break;
    }
}

// The first payload byte picks the direction, the rest is the path in its exact case. An unknown
// path leaves the role Unknown, so the same connection may try again.
void CAdapterServer::HandleOpen(Connection& connection, const WireFrame& frame) {
    if (connection.role != Role::Unknown || frame.payload.empty()) {
        Drop(connection);
        return;
    }
    std::string path(frame.payload.begin() + 1, frame.payload.end());
    if (!Find(path)) {
        WireSend(connection.fd, kWireFail, nullptr, 0);
        return;
    }
    connection.role = frame.payload[0] == kWirePipeIn ? Role::PipeIn : Role::PipeOut;
    connection.path = path;
    WireSend(connection.fd, kWireAck, nullptr, 0);
}

void CAdapterServer::HandleWrite(Connection& connection, const WireFrame& frame) {
    Adapter* adapter = connection.role == Role::PipeOut ? Find(connection.path) : nullptr;
    if (!adapter) {
        Drop(connection);
        return;
    }
    adapter->device->Received(frame.payload.data(), frame.payload.size());
    if (adapter->device->IsGone()) {
        // Pulled out while the bytes went in: the write is never acknowledged.
        RemoveIfGone(connection.path);
        return;
    }
    WireSend(connection.fd, kWireAck, nullptr, 0);
    // The bytes just received may have made the device produce an answer for a read already
    // waiting.
    ServeReads();
}

void CAdapterServer::ServeReads() {
    auto now = Clock::now();
    for (auto& connection : m_connections) {
        if (!connection->readPending)
            continue;
        Adapter* adapter = Find(connection->path);
        if (!adapter) {
            Drop(*connection);
            continue;
        }
        uint8_t answer[1 + kLargestRead];
        size_t got = adapter->device->Take(answer + 1, connection->readMax);
        if (adapter->device->IsGone()) {
            // Removing the adapter drops its pipes, so this read ends with a closed socket instead
            // of an answer.
            RemoveIfGone(connection->path);
            continue;
        }
        bool expired = got == 0 && now >= connection->readDeadline;
        if (got == 0 && !expired)
            continue;
        // A status byte leads the data: 5 bytes make a 6-byte answer, an expired wait the status
        // alone. Bytes that arrive at or after the deadline still go out as data.
        answer[0] = expired ? kWireWaitExpired : 0;
        connection->readPending = false;
        if (!WireSend(connection->fd, kWireBytes, answer, 1 + got))
            Drop(*connection);
    }
}
