#pragma once
// One data pipe of an adapter of the emulator server: a socket connection on which every
// write is acknowledged and every read is a request answered with the bytes that came.

#include "usb/UsbBackend.h"

class CEmulatorPipe : public IUsbPipe {
public:
    // Takes ownership of the connected socket.
    explicit CEmulatorPipe(int fd) : m_fd(fd) {}
    ~CEmulatorPipe() override;
    CEmulatorPipe(const CEmulatorPipe&) = delete;
    CEmulatorPipe& operator=(const CEmulatorPipe&) = delete;

    bool Write(const uint8_t* data, size_t count, size_t& written) override;
    int Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) override;

    // How long the server may take to answer beyond the wait that was asked of it.
    static constexpr int kAnswerMs = 5000;

private:
    void Break();

    int m_fd;
};
