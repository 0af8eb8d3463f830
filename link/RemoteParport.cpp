/*
 * Carries register access to a port server over a Unix socket, one request frame and one answer at
 * a time. Exchange connects when there is no connection. Disconnect ends the connection and the
 * claim together, and the next Exchange connects afresh without renewing the claim.
 */
#include "link/RemoteParport.h"

#include "link/ParportWire.h"

#include <cerrno>

CRemoteParport::~CRemoteParport() {
    if (m_claimed)
        Release();
    Disconnect();
}

void CRemoteParport::Disconnect() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_claimed = false;
}

bool CRemoteParport::Exchange(uint8_t type, const std::vector<uint8_t>& payload,
                              WireFrame& answer) {
    if (m_fd < 0)
        m_fd = WireConnect(m_path);
    if (m_fd < 0) {
        errno = ENODEV;
        return false;
    }
    if (!WireSend(m_fd, type, payload) || WireReceive(m_fd, answer, kAnswerWaitMs) != 1) {
        // What the server owes would be taken for the next answer: the connection ends here.
        Disconnect();
        errno = EIO;
        return false;
    }
    // A refusal is a complete answer, so the connection stays open and errno takes the server's
    // number.
    if (answer.type == kParportFail) {
        errno = static_cast<int>(WireGetU32(answer.payload, 0));
        return false;
    }
    return true;
}

// Always true, so that CPpdevDriver::PortPresent takes an unreachable server as having no ports
// and does not fall back to the device files.
bool CRemoteParport::ListPorts(unsigned& mask) {
    WireFrame answer;
    mask = Exchange(kParportList, {}, answer) && answer.type == kParportPorts
               ? WireGetU32(answer.payload, 0)
               : 0;
    return true;
}

bool CRemoteParport::Claim(int lptNumber) {
    std::vector<uint8_t> payload;
    WirePutU32(payload, static_cast<uint32_t>(lptNumber));
    WireFrame answer;
    m_claimed = Exchange(kParportClaim, payload, answer) && answer.type == kParportDone;
    return m_claimed;
}

bool CRemoteParport::Release() {
    if (!m_claimed)
        return true;
    // Cleared before the exchange, so the destructor does not repeat a release that was refused.
    m_claimed = false;
    WireFrame answer;
    // A claim ends with its connection: with the server gone, nothing is claimed any more.
    return Exchange(kParportRelease, {}, answer) || m_fd < 0;
}

bool CRemoteParport::Read(uint32_t reg, uint8_t& value) {
    std::vector<uint8_t> payload;
    WirePutU32(payload, reg);
    WireFrame answer;
    if (!Exchange(kParportRead, payload, answer))
        return false;
    if (answer.type != kParportValue || answer.payload.size() != 1) {
        errno = EIO;
        return false;
    }
    value = answer.payload[0];
    return true;
}

bool CRemoteParport::Write(uint32_t reg, uint8_t value) {
    std::vector<uint8_t> payload;
    WirePutU32(payload, reg);
    payload.push_back(value);
    WireFrame answer;
    return Exchange(kParportWrite, payload, answer);
}
