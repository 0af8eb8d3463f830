#pragma once
// Frames of the emulator socket protocol (see README.md in this folder). Header-only, so the
// emulator server and the tests can speak it without linking anything of the library.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// Frame types. Client to server: Monitor, Serial, Open, Write, Read, Ack (of an event).
// Server to client: Arrive, Depart, Listed, Ack, Fail, SerialNo, Bytes.
enum WireType : uint8_t {
    kWireMonitor = 'M',
    kWireSerial = 'S',
    kWireOpen = 'O',
    kWireWrite = 'W',
    kWireRead = 'R',
    kWireArrive = 'A',
    kWireDepart = 'D',
    kWireListed = 'L',
    kWireAck = 'K',
    kWireFail = 'F',
    kWireSerialNo = 'N',
    kWireBytes = 'B',
};

// Pipes of an open adapter, as the numbers the Open frame carries.
enum WirePipe : uint8_t { kWirePipeOut = 0, kWirePipeIn = 1 };

// Flag of a Bytes frame: the read's wait ran out (the bytes, if any, came before it did).
constexpr uint8_t kWireWaitExpired = 0x01;

// No frame is larger; a bigger length means a broken peer.
constexpr uint32_t kWireMaxPayload = 1u << 20;

struct WireFrame {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

inline void WirePutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint32_t WireGetU32(const std::vector<uint8_t>& in, size_t at) {
    if (at + 4 > in.size())
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return value;
}

// Waits until the descriptor is readable; false on time-out. A negative wait waits forever.
inline bool WireWaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return true; // let the read report the error
    }
}

inline bool WireSendAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

inline bool WireSend(int fd, uint8_t type, const uint8_t* data, size_t n) {
    std::vector<uint8_t> frame;
    frame.reserve(5 + n);
    frame.push_back(type);
    WirePutU32(frame, static_cast<uint32_t>(n));
    frame.insert(frame.end(), data, data + n);
    return WireSendAll(fd, frame.data(), frame.size());
}

inline bool WireSend(int fd, uint8_t type, const std::vector<uint8_t>& payload) {
    return WireSend(fd, type, payload.data(), payload.size());
}

inline bool WireSend(int fd, uint8_t type, const std::string& text) {
    return WireSend(fd, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Reads exactly n bytes, each wait lasting at most timeoutMs (negative: no limit).
// 1 read, 0 time-out, -1 closed or failed.
inline int WireReceiveAll(int fd, uint8_t* data, size_t n, int timeoutMs) {
    while (n > 0) {
        if (!WireWaitReadable(fd, timeoutMs))
            return 0;
        ssize_t got = ::recv(fd, data, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return -1;
        data += got;
        n -= static_cast<size_t>(got);
    }
    return 1;
}

// Receives one frame. 1 received, 0 time-out before the frame began, -1 closed, failed or a
// frame that broke off (a broken frame leaves the stream unusable).
inline int WireReceive(int fd, WireFrame& frame, int timeoutMs) {
    if (!WireWaitReadable(fd, timeoutMs))
        return 0;
    uint8_t head[5];
    constexpr int kRestOfFrameMs = 5000;
    if (WireReceiveAll(fd, head, sizeof head, kRestOfFrameMs) != 1)
        return -1;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(head[1 + i]) << (8 * i);
    if (length > kWireMaxPayload)
        return -1;
    frame.type = head[0];
    frame.payload.assign(length, 0);
    if (length > 0 && WireReceiveAll(fd, frame.payload.data(), length, kRestOfFrameMs) != 1)
        return -1;
    return 1;
}

inline bool WireFillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Listens on a Unix socket at the path, replacing a stale one; -1 when it cannot.
inline int WireListen(const std::string& path, int backlog) {
    sockaddr_un address;
    if (!WireFillAddress(path, address))
        return -1;
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes the first whole frame off the bytes a server received on a connection: 1 taken, 0
// none whole yet, -1 a frame longer than any (the peer is broken).
inline int WireTakeFrame(std::vector<uint8_t>& input, WireFrame& frame) {
    if (input.size() < 5)
        return 0;
    const uint32_t length = WireGetU32(input, 1);
    if (length > kWireMaxPayload)
        return -1;
    if (input.size() < 5 + length)
        return 0;
    frame.type = input[0];
    frame.payload.assign(input.begin() + 5, input.begin() + 5 + length);
    input.erase(input.begin(), input.begin() + 5 + length);
    return 1;
}

// Connects to the server's socket; -1 when it is not there.
inline int WireConnect(const std::string& path) {
    sockaddr_un address;
    if (!WireFillAddress(path, address))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
