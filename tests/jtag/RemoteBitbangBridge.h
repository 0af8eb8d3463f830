#pragma once
// A remote_bitbang server (the simple JTAG adapter protocol openocd speaks over TCP) on the
// loopback interface, whose clocks go as pin bytes through the port object into the
// programmer's pass-through. It lets an independent JTAG host drive the emulated chain.
//
// Protocol: '0'..'7' set TCK (4), TMS (2) and TDI (1); a rising TCK is one clock. 'R' asks
// for TDO and is answered '0' or '1'. 'Q' ends the session; the reset and blink requests are
// accepted and do nothing. Each clock samples TDO after the pulse (pin byte bit 3), which is
// the level the host reads before its next rising edge.

#include <atomic>
#include <cstdint>
#include <thread>

class CComPort;

class CRemoteBitbangBridge {
public:
    explicit CRemoteBitbangBridge(CComPort& port);
    ~CRemoteBitbangBridge();

    // Listens on 127.0.0.1 and an ephemeral port; false when that failed.
    bool Listen();
    int GetPort() const { return m_port; }
    // Serves one connection on a thread of its own.
    void Start();
    void Join();
    uint64_t GetClocks() const { return m_clocks; }

private:
    void Serve();
    // One character of the protocol; false when the session ends.
    bool Handle(int fd, char c);

    CComPort& m_link;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    int m_tck = 0, m_tdo = 1;
    std::atomic<uint64_t> m_clocks{0};
};
