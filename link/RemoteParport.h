#pragma once
// The registers of a parallel port that qel-emulator serves on a Unix socket, with its
// emulated Pelican on the port: each register access is one exchange with the server
// (link/ParportWire.h), so the Pelican's bus sees the levels in the order and at the times
// they were written. The port object's ppdev driver layer runs over it unchanged, as over the
// ports of /dev.

#include "link/ParportRegisters.h"

#include <string>
#include <vector>

struct WireFrame;

class CRemoteParport : public IParportRegisters {
public:
    explicit CRemoteParport(std::string socketPath) : m_path(std::move(socketPath)) {}
    ~CRemoteParport() override;
    CRemoteParport(const CRemoteParport&) = delete;
    CRemoteParport& operator=(const CRemoteParport&) = delete;

    // The server's ports; none while it cannot be reached.
    bool ListPorts(unsigned& mask) override;
    bool Claim(int lptNumber) override;
    bool Release() override;
    bool Read(uint32_t reg, uint8_t& value) override;
    bool Write(uint32_t reg, uint8_t value) override;

    // Longest wait for the server's answer; a server that stays silent is gone.
    static constexpr int kAnswerWaitMs = 5000;

private:
    // One frame out and its answer back; false with errno set when the server failed or
    // refused (its errno).
    bool Exchange(uint8_t type, const std::vector<uint8_t>& payload, WireFrame& answer);
    void Disconnect();

    std::string m_path;
    int m_fd = -1;
    bool m_claimed = false;
};
