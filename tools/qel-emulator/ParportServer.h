#pragma once
// The emulated parallel port's side of its socket protocol (link/ParportWire.h): LPT1 to LPT3
// on a Unix socket, each with an emulated Pelican plugged on it or not. A client claims a
// port and then reads and writes its three registers, one exchange each. Runs on a thread of
// its own; Plug and Unplug may be called from any other thread.
//
// A port without a Pelican cannot be claimed: the claim is refused at once (a real port would
// let the programmer search wait for the link timeout). A Pelican unplugged while its port is
// claimed leaves the port's lines open: the status lines read high, as a cable pulled out.

#include "tools/qel-emulator/ServerSocket.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CEmulatedPelican;
struct WireFrame;

class CParportServer {
public:
    // Serves the LPTs of the mask (bit 0 LPT1).
    explicit CParportServer(std::string socketPath, unsigned ports = 1)
        : m_socketPath(std::move(socketPath)), m_ports(ports & 7) {}
    ~CParportServer();
    CParportServer(const CParportServer&) = delete;
    CParportServer& operator=(const CParportServer&) = delete;

    // Listens on the socket (replacing a stale one); false when it cannot.
    bool Start();
    void Stop();
    const std::string& SocketPath() const { return m_socketPath; }
    unsigned Ports() const { return m_ports; }

    // Puts a Pelican on a served LPT (1..3); false when the LPT is not served or has one.
    bool Plug(int lpt, std::shared_ptr<CEmulatedPelican> pelican);
    // Takes the Pelican off the LPT; false when there is none.
    bool Unplug(int lpt);
    // The Pelican on the LPT; null when there is none.
    std::shared_ptr<CEmulatedPelican> PelicanOn(int lpt);

    // The status lines of a port with nothing on it: pulled high (Busy reads 0).
    static constexpr uint8_t kOpenStatus = 0x78;

private:
    struct Port {
        std::shared_ptr<CEmulatedPelican> pelican;
        int claimedBy = -1; // the claiming connection's descriptor
        // The registers the PC writes, kept while no Pelican is on the port.
        uint8_t data = 0, control = 0;
    };
    struct Connection {
        int fd = -1;
        int lpt = 0; // the LPT it claimed, 0 for none
        std::vector<uint8_t> input;
    };

    void Run();
    void Accept();
    void ReadFrom(Connection& connection);
    void Handle(Connection& connection, const WireFrame& frame);
    void Claim(Connection& connection, uint32_t lpt);
    void Access(Connection& connection, const WireFrame& frame);
    void ReleaseClaim(Connection& connection);
    void Drop(Connection& connection);
    bool Served(int lpt) const { return lpt >= 1 && lpt <= 3 && ((m_ports >> (lpt - 1)) & 1); }

    std::string m_socketPath;
    unsigned m_ports;
    CServerSocket m_socket;
    // Guards the ports: the server's thread and the callers of Plug and Unplug share them.
    std::mutex m_lock;
    Port m_port[3];
    // Owned by the server's thread.
    std::vector<std::unique_ptr<Connection>> m_connections;
};
