/*
 * Carries reads and writes over one socket as requests and answers. A call may give up before its
 * answer arrives, so m_acksOwed and m_readOwed remember what is still due and a later call
 * collects it, keeping requests and answers in step. Received bytes the caller had no room for
 * wait in m_spare. A failed send or an unexpected answer ends in Break.
 */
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

int CEmulatorPipe::Await(WireFrame& frame, uint64_t start, uint32_t waitMs) {
    for (;;) {
        const int got = WireReceive(m_fd, frame, kSliceMs);
        if (got != 0)
            return got;
        // Allows the server kAnswerMs beyond the requested wait. The sum is made in 64 bits, so a
        // waitMs near the 32-bit limit cannot wrap into a short wait.
        if (m_clock.NowMs() - start >= uint64_t(waitMs) + kAnswerMs)
            return 0;
    }
}

bool CEmulatorPipe::Write(const uint8_t* data, size_t count, size_t& written) {
    // The server takes a write whole or not at all.
    written = 0;
    if (m_fd < 0)
        return false;
    const uint64_t start = m_clock.NowMs();
    if (!WireSend(m_fd, kWireWrite, data, count)) {
        Break();
        return false;
    }
    ++m_acksOwed;
    // Acknowledgements come in order; this write's is the last one owed.
    while (m_acksOwed > 0) {
        WireFrame answer;
        const int got = Await(answer, start, 0);
        // A late acknowledgement is not a failure: the write counts as done, and the next one,
        // then owing 2, collects both.
        if (got == 0)
            break;
        if (got < 0 || answer.type != kWireAck) {
            Break();
            return false;
        }
        --m_acksOwed;
    }
    written = count;
    return true;
}

int CEmulatorPipe::TakeSpare(uint8_t* data, size_t max) {
    const size_t n = std::min(max, m_spare.size());
    std::copy_n(m_spare.begin(), n, data);
    // With 10 bytes spare and room for 4, the other 6 stay for the next Read.
    m_spare.erase(m_spare.begin(), m_spare.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

int CEmulatorPipe::Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) {
    expired = false;
    // Comes before the descriptor check, so bytes already received are still delivered after a
    // Break.
    if (!m_spare.empty())
        return TakeSpare(data, max);
    if (m_fd < 0)
        return -1;
    const uint64_t start = m_clock.NowMs();
    // After a timeout the earlier request still stands, and sending another would bring two
    // answers. Its answer follows the earlier max, so it may exceed this call's room; m_spare
    // holds the rest.
    if (!m_readOwed) {
        std::vector<uint8_t> request;
        WirePutU32(request, static_cast<uint32_t>(max));
        WirePutU32(request, waitMs);
        if (!WireSend(m_fd, kWireRead, request)) {
            Break();
            return -1;
        }
        m_readOwed = true;
    }
    WireFrame answer;
    const int got = Await(answer, start, waitMs);
    if (got == 0) {
        expired = true;
        return 0;
    }
    if (got < 0 || answer.type != kWireBytes || answer.payload.empty()) {
        Break();
        return -1;
    }
    m_readOwed = false;
    // The first byte holds flags and the data follows, so a one-byte answer yields 0 bytes.
    expired = (answer.payload[0] & kWireWaitExpired) != 0;
    m_spare.assign(answer.payload.begin() + 1, answer.payload.end());
    return TakeSpare(data, max);
}
