/*
 * Carries pin levels from a TCP client to the programmer, one character at a time. Listen must
 * succeed before Start, whose thread runs Serve for a single client. Serve hands the characters to
 * Handle, which turns rising TCK edges into bytes on the port and keeps the last TDO level to
 * answer later requests.
 */
#include "tests/jtag/RemoteBitbangBridge.h"

#include "link/ComPort.h"
#include "tests/support/TestEnvironment.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CRemoteBitbangBridge::CRemoteBitbangBridge(CComPort& port) : m_link(port) {}

CRemoteBitbangBridge::~CRemoteBitbangBridge() {
    // Serve uses the listening socket, so its thread has to end before the socket is closed.
    Join();
    if (m_listen >= 0)
        close(m_listen);
}

bool CRemoteBitbangBridge::Listen() {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose, so the number is known only after getsockname has filled it
    // in.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 1) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    return true;
}

void CRemoteBitbangBridge::Start() {
    m_thread = std::thread([this] { Serve(); });
}

void CRemoteBitbangBridge::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

void CRemoteBitbangBridge::Serve() {
    // The host has kPatienceMs to connect; the test's own limit ends it otherwise.
    pollfd waiting{m_listen, POLLIN, 0};
    if (poll(&waiting, 1, kPatienceMs) != 1)
        return;
    const int fd = accept(m_listen, nullptr, nullptr);
    if (fd < 0)
        return;
    char buffer[4096];
    for (bool going = true; going;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && going; ++i)
            going = Handle(fd, buffer[i]);
    }
    close(fd);
}

bool CRemoteBitbangBridge::Handle(int fd, char c) {
    if (c >= '0' && c <= '7') {
        const int v = c - '0';
        const int tck = (v >> 2) & 1, tms = (v >> 1) & 1, tdi = v & 1;
        // A TCK that stays high is no new clock: '0' then '7' sends 0x0F, and a second '7' sends
        // nothing.
        if (tck && !m_tck) {
            m_link.PutC(static_cast<uint8_t>(tms | tdi << 1 | 0x0C));
            const int answer = m_link.WaitC();
            // A missing answer reads as 1, the level TDO also has before the first clock.
            m_tdo = answer < 0 ? 1 : answer & 1;
            ++m_clocks;
        }
        m_tck = tck;
        return true;
    }
    if (c == 'R') {
        const char level = static_cast<char>('0' + m_tdo);
        return write(fd, &level, 1) == 1;
    }
    return c != 'Q';
}
