/*
 * Serves register access to emulated parallel ports for socket clients, from a single thread that
 * polls the listening socket, a wake descriptor and the client connections. Received bytes go from
 * ReadFrom through ReceiveFrames to Handle, which answers a request or drops the connection. A
 * client must claim a port before Access lets it touch registers, and the claim is recorded twice,
 * in the port's claimedBy and in the connection's lpt, which have to change together. m_lock
 * guards the ports against Plug and Unplug on other threads, while the connection list belongs to
 * the server's thread until that has been joined.
 */
#include "tools/qel-emulator/ParportServer.h"

#include "link/ParportWire.h"
#include "tools/qel-emulator/EmulatedPelican.h"

namespace {

void Fail(int fd, int error) {
    std::vector<uint8_t> payload;
    WirePutU32(payload, static_cast<uint32_t>(error));
    WireSend(fd, kParportFail, payload);
}

} // namespace

CParportServer::~CParportServer() { Stop(); }

bool CParportServer::Start() {
    return m_socket.Start(m_socketPath, 8, [this] { Run(); });
}

void CParportServer::Stop() {
    // The thread must be joined first, since it uses m_connections without a lock. After that this
    // caller may drop the connections itself. A second Stop, such as the destructor's, finds the
    // list empty.
    m_socket.StopThread();
    for (auto& connection : m_connections)
        Drop(*connection);
    m_connections.clear();
    m_socket.Stop();
}

bool CParportServer::Plug(int lpt, std::shared_ptr<CEmulatedPelican> pelican) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Served comes first because it keeps lpt within 1 to 3, and so the index within m_port.
    if (!Served(lpt) || m_port[lpt - 1].pelican || !pelican)
        return false;
    m_port[lpt - 1].pelican = std::move(pelican);
    return true;
}

bool CParportServer::Unplug(int lpt) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Served(lpt) || !m_port[lpt - 1].pelican)
        return false;
    m_port[lpt - 1].pelican.reset();
    return true;
}

std::shared_ptr<CEmulatedPelican> CParportServer::PelicanOn(int lpt) {
    std::lock_guard<std::mutex> guard(m_lock);
    return Served(lpt) ? m_port[lpt - 1].pelican : nullptr;
}

void CParportServer::Run() {
    while (!m_socket.Stopping()) {
        std::vector<pollfd> fds = m_socket.PollSet();
        // The descriptors are added in the order of m_connections, so connection i is found again
        // at kFirstConnection + i after the poll.
        for (auto& connection : m_connections)
            fds.push_back({connection->fd, POLLIN, 0});
        // A poll interrupted by a signal goes on with the revents still 0, so nothing is read or
        // accepted in that pass.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        m_socket.TakeWake(fds);
        for (size_t i = 0; i < m_connections.size(); ++i)
            if (fds[CServerSocket::kFirstConnection + i].revents)
                ReadFrom(*m_connections[i]);
        // Accepting comes after the reads: a connection added earlier would have no entry in fds,
        // and the loop above would index past its end.
        if (fds[CServerSocket::kListen].revents)
            Accept();
        // Dropped connections are only marked with fd -1 until here, because ReceiveFrames and the
        // read loop still refer to them while a frame is handled.
        std::erase_if(m_connections, [](const auto& c) { return c->fd < 0; });
    }
}

void CParportServer::Accept() {
    const int fd = m_socket.Accept();
    if (fd < 0)
        return;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    m_connections.push_back(std::move(connection));
}

void CParportServer::ReadFrom(Connection& connection) {
    if (!CServerSocket::ReceiveFrames(
            connection.fd, connection.input, [&] { return connection.fd >= 0; },
            [&](const WireFrame& frame) { Handle(connection, frame); }))
        Drop(connection);
}

void CParportServer::Handle(Connection& connection, const WireFrame& frame) {
    switch (frame.type) {
    case kParportList: {
        std::vector<uint8_t> ports;
        WirePutU32(ports, m_ports);
        WireSend(connection.fd, kParportPorts, ports);
        break;
    }
    case kParportClaim: Claim(connection, WireGetU32(frame.payload, 0)); break;
    case kParportRelease:
        ReleaseClaim(connection);
        WireSend(connection.fd, kParportDone, nullptr, 0);
        break;
    case kParportRead:
    case kParportWrite: Access(connection, frame); break;
    default: Drop(connection); break;
    }
}

void CParportServer::Claim(Connection& connection, uint32_t lpt) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Values above 3 fail this test as well as 0; 0xFFFFFFFF becomes -1 in the cast.
    if (!Served(static_cast<int>(lpt))) {
        Fail(connection.fd, ENODEV);
        return;
    }
    Port& port = m_port[lpt - 1];
    if (port.claimedBy >= 0 && port.claimedBy != connection.fd) {
        Fail(connection.fd, EBUSY);
        return;
    }
    if (!port.pelican) {
        Fail(connection.fd, ENXIO);
        return;
    }
    // A connection holds one port at a time, so claiming LPT2 while holding LPT1 frees LPT1 for
    // others. This comes after the checks, so a refused claim leaves the earlier one in place.
    if (connection.lpt != 0 && connection.lpt != static_cast<int>(lpt))
        m_port[connection.lpt - 1].claimedBy = -1;
    port.claimedBy = connection.fd;
    connection.lpt = static_cast<int>(lpt);
    port.pelican->With(
        [&](CPelicanParport& parport, CSerialEeprom&) { parport.Claim(static_cast<int>(lpt)); });
    WireSend(connection.fd, kParportDone, nullptr, 0);
}

void CParportServer::Access(Connection& connection, const WireFrame& frame) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (connection.lpt == 0) {
        Fail(connection.fd, EBADF);
        return;
    }
    Port& port = m_port[connection.lpt - 1];
    const uint32_t reg = WireGetU32(frame.payload, 0);
    const bool write = frame.type == kParportWrite;
    // Register 0 is data, 1 status and 2 control; status cannot be written. A write carries four
    // bytes of register number and one of value, five in all.
    if (reg > 2 || (write && (reg == 1 || frame.payload.size() != 5))) {
        Fail(connection.fd, EINVAL);
        return;
    }
    uint8_t value = write ? frame.payload[4] : 0;
    if (port.pelican) {
        port.pelican->With([&](CPelicanParport& parport, CSerialEeprom&) {
            if (write)
                parport.Write(reg, value);
            else
                parport.Read(reg, value);
        });
    } else {
        // The Pelican was unplugged after the claim. Data and control then read back what was last
        // kept here, and status reads kOpenStatus, so kept is not used for register 1.
        uint8_t& kept = reg == 0 ? port.data : port.control;
        if (write)
            kept = value;
        else
            value = reg == 1 ? kOpenStatus : kept;
    }
    if (write)
        WireSend(connection.fd, kParportDone, nullptr, 0);
    else
        WireSend(connection.fd, kParportValue, &value, 1);
}

// Takes m_lock itself, and the mutex is not recursive, so neither this nor Drop may be called with
// the lock held. Without a claim it does nothing, which lets Drop call it for a connection in
// whatever state.
void CParportServer::ReleaseClaim(Connection& connection) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (connection.lpt == 0)
        return;
    Port& port = m_port[connection.lpt - 1];
    port.claimedBy = -1;
    if (port.pelican)
        port.pelican->With([](CPelicanParport& parport, CSerialEeprom&) { parport.Release(); });
    connection.lpt = 0;
}

void CParportServer::Drop(Connection& connection) {
    // The claim is given up before the descriptor closes, because the system may hand the same
    // number to the next connection, which would then pass for the owner in Claim.
    ReleaseClaim(connection);
    if (connection.fd >= 0)
        ::close(connection.fd);
    connection.fd = -1;
}
