/*
 * Owns a listening Unix socket, an eventfd and the thread that serves them, for servers that
 * supply their own poll loop. The loop polls PollSet plus its connections, calls TakeWake, and
 * ends once Stopping is true. Bytes of a connection collect in its input until ReceiveFrames can
 * cut whole frames from them.
 */
#include "tools/qel-emulator/ServerSocket.h"

#include "usb/EmulatorWire.h"

#include <sys/eventfd.h>

bool CServerSocket::Start(const std::string& path, int backlog, std::function<void()> serve) {
    m_path = path;
    m_listen = WireListen(path, backlog);
    if (m_listen < 0)
        return false;
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_stop.store(false);
    m_thread = std::thread(std::move(serve));
    return true;
}

void CServerSocket::StopThread() {
    // The flag is set before the wake, so the woken thread finds it when it tests Stopping.
    // Repeated calls are harmless, as a joined thread is no longer joinable.
    m_stop.store(true);
    Wake();
    if (m_thread.joinable())
        m_thread.join();
}

void CServerSocket::Stop() {
    StopThread();
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_path.c_str());
    }
    if (m_wake >= 0)
        ::close(m_wake);
    m_listen = m_wake = -1;
}

void CServerSocket::Wake() {
    if (m_wake < 0)
        return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
}

std::vector<pollfd> CServerSocket::PollSet() const {
    // The order must match kListen and kWake.
    return {{m_listen, POLLIN, 0}, {m_wake, POLLIN, 0}};
}

void CServerSocket::TakeWake(const std::vector<pollfd>& polled) {
    if (!polled[kWake].revents)
        return;
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(m_wake, &count, sizeof count);
}

int CServerSocket::Accept() { return ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC); }

bool CServerSocket::ReceiveFrames(int fd, std::vector<uint8_t>& input,
                                  const std::function<bool()>& open,
                                  const std::function<void(const WireFrame&)>& handle) {
    uint8_t chunk[4096];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (got <= 0)
        return false;
    input.insert(input.end(), chunk, chunk + got);
    WireFrame frame;
    while (open()) {
        // Zero means the frame is still incomplete and its bytes wait in input; a negative result
        // is a broken frame. open() is asked again before each frame because handle may have
        // closed the connection.
        const int taken = WireTakeFrame(input, frame);
        if (taken <= 0)
            return taken == 0;
        handle(frame);
    }
    return true;
}
