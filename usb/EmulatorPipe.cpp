#include "usb/EmulatorPipe.h"

#include "usb/EmulatorWire.h"

#include <algorithm>

CEmulatorPipe::~CEmulatorPipe() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// A pipe whose stream lost its place cannot be trusted again: it stays failed.
void CEmulatorPipe::Break() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CEmulatorPipe::Write(const uint8_t* data, size_t count, size_t& written) {
    // The server takes a write whole or not at all.
    written = 0;
    if (m_fd < 0)
        return false;
    if (!WireSend(m_fd, kWireWrite, data, count)) {
        Break();
        return false;
    }
    WireFrame answer;
    if (WireReceive(m_fd, answer, kAnswerMs) != 1 || answer.type != kWireAck) {
        Break();
        return false;
    }
    written = count;
    return true;
}

int CEmulatorPipe::Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) {
    expired = false;
    if (m_fd < 0)
        return -1;
    std::vector<uint8_t> request;
    WirePutU32(request, static_cast<uint32_t>(max));
    WirePutU32(request, waitMs);
    if (!WireSend(m_fd, kWireRead, request)) {
        Break();
        return -1;
    }
    WireFrame answer;
    if (WireReceive(m_fd, answer, static_cast<int>(waitMs) + kAnswerMs) != 1 ||
        answer.type != kWireBytes || answer.payload.empty()) {
        Break();
        return -1;
    }
    expired = (answer.payload[0] & kWireWaitExpired) != 0;
    size_t got = std::min(max, answer.payload.size() - 1);
    std::copy_n(answer.payload.begin() + 1, got, data);
    return static_cast<int>(got);
}
