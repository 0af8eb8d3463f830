#pragma once
// One data pipe of an adapter of the emulator server: a socket connection on which every
// write is acknowledged and every read is a request answered with the bytes that came.
//
// A server that is slow to answer is not an unplugged adapter: how long the pipe waits for
// an answer is measured on the library's clock, and an answer that has not come when the wait
// runs out stays owed. A read then reports that nothing came and the next read takes the
// owed answer; a write counts as taken (the server takes every write it reads) and its
// acknowledgement is collected with the next one. Only a connection that closes or breaks
// fails the pipe, for good.

#include "usb/UsbBackend.h"
#include "usb/UsbClock.h"

#include <vector>

struct WireFrame;

class CEmulatorPipe : public IUsbPipe {
public:
    // Takes ownership of the connected socket.
    CEmulatorPipe(int fd, const CUsbClock& clock) : m_fd(fd), m_clock(clock) {}
    ~CEmulatorPipe() override;
    CEmulatorPipe(const CEmulatorPipe&) = delete;
    CEmulatorPipe& operator=(const CEmulatorPipe&) = delete;

    bool Write(const uint8_t* data, size_t count, size_t& written) override;
    int Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) override;

    // How long the server may take to answer beyond the wait that was asked of it.
    static constexpr int kAnswerMs = 5000;
    // The slices of real time in which the pipe looks for the answer.
    static constexpr int kSliceMs = 10;

private:
    // Waits for the next frame until waitMs + kAnswerMs have passed on the library's clock
    // since start (taken before the request went out). 1 received, 0 not yet, -1 the
    // connection closed or broke.
    int Await(WireFrame& frame, uint64_t start, uint32_t waitMs);
    // Hands out bytes of an answer that did not fit the read that took it.
    int TakeSpare(uint8_t* data, size_t max);
    void Break();

    int m_fd;
    const CUsbClock& m_clock;
    // A read request whose answer has not come yet.
    bool m_readOwed = false;
    // Writes whose acknowledgement has not come yet.
    int m_acksOwed = 0;
    std::vector<uint8_t> m_spare;
};
