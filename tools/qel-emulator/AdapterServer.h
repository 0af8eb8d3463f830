#pragma once
// The emulator's side of the usb library's socket protocol (usb/README.md): a bus on a Unix
// socket on which adapters are plugged and unplugged, each with a device that plays the
// programmer behind it. Runs on a thread of its own; Plug and Unplug may be called from any
// other thread and return once every connected library has the change in its table.

#include "tools/qel-emulator/AdapterDevice.h"
#include "tools/qel-emulator/ServerSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct WireFrame;

class CAdapterServer {
public:
    explicit CAdapterServer(std::string socketPath) : m_socketPath(std::move(socketPath)) {}
    ~CAdapterServer();
    CAdapterServer(const CAdapterServer&) = delete;
    CAdapterServer& operator=(const CAdapterServer&) = delete;

    // Listens on the socket (replacing a stale one); false when it cannot.
    bool Start();
    void Stop();
    const std::string& SocketPath() const { return m_socketPath; }

    // False when the path is already plugged.
    bool Plug(const std::string& path, uint32_t serial, std::shared_ptr<IAdapterDevice> device);
    // False when the path is not plugged.
    bool Unplug(const std::string& path);
    // Tells the server that a device has new bytes for the host outside Received.
    void Notify();

    // Longest wait of Plug and Unplug for the libraries' acknowledgements.
    static constexpr int kAckWaitMs = 5000;

private:
    using Clock = std::chrono::steady_clock;
    struct Waiter;
    struct Adapter {
        std::string path;
        uint32_t serial = 0;
        std::shared_ptr<IAdapterDevice> device;
    };
    enum class Role { Unknown, Monitor, PipeOut, PipeIn, Closed };
    struct Connection {
        int fd = -1;
        Role role = Role::Unknown;
        std::string path;
        std::vector<uint8_t> input;
        bool readPending = false;
        uint32_t readMax = 0;
        Clock::time_point readDeadline;
        std::vector<std::shared_ptr<Waiter>> waiters;
        int listingAcks = 0;
    };

    bool Post(std::function<bool(std::shared_ptr<Waiter>)> command);
    void Run();
    void RunCommands();
    void Accept();
    void ReadFrom(Connection& connection);
    void Handle(Connection& connection, const WireFrame& frame);
    void HandleOpen(Connection& connection, const WireFrame& frame);
    void HandleWrite(Connection& connection, const WireFrame& frame);
    void ServeReads();
    void Announce(uint8_t type, const std::string& path, const std::shared_ptr<Waiter>& waiter);
    // Takes the adapter off the bus (any case of its path); false when it is not plugged.
    bool Remove(const std::string& path, const std::shared_ptr<Waiter>& waiter);
    // Unplugs the adapter when its device says it is gone.
    void RemoveIfGone(const std::string& path);
    void Drop(Connection& connection);
    // Tells the adapter's device that its host has gone, once no pipe to it is open.
    void HostGoneIfNoPipe(const std::string& path);
    Adapter* Find(const std::string& path);
    int PollTimeoutMs() const;

    std::string m_socketPath;
    CServerSocket m_socket;
    std::mutex m_commandsLock;
    std::vector<std::function<void()>> m_commands;
    // Owned by the server thread.
    std::vector<Adapter> m_adapters;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
