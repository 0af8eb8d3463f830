#pragma once
// What the library needs of the way adapters are reached: the real bus through libusb, or
// the programmer emulator's socket server.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Receives adapter arrivals and removals; the table implements it.
class IAdapterEvents {
public:
    virtual ~IAdapterEvents() = default;
    virtual void AdapterArrived(const std::string& path) = 0;
    virtual void AdapterRemoved(const std::string& path) = 0;
};

// One data pipe of an open adapter.
class IUsbPipe {
public:
    virtual ~IUsbPipe() = default;
    // Writes the bytes; false when the adapter did not take them all. written tells how many
    // it took (from the first on), also when the write failed part way.
    virtual bool Write(const uint8_t* data, size_t count, size_t& written) = 0;
    // Reads up to max bytes, waiting at most waitMs for the first. Returns the count read
    // (0 when nothing came; then expired is set), or -1 when the pipe failed. Bytes that
    // arrived before the wait ran out are returned, never dropped.
    virtual int Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) = 0;
};

class IUsbBackend {
public:
    virtual ~IUsbBackend() = default;
    // Reports the adapters present now through events, then follows arrivals and removals on
    // a thread of the backend's own until Stop. False when the bus cannot be used at all.
    virtual bool Start(IAdapterEvents& events) = 0;
    virtual void Stop() = 0;
    // The adapter's 32-bit serial number; false when it cannot be had.
    virtual bool QuerySerial(const std::string& path, uint32_t& serial) = 0;
    // Opens one pipe of the adapter; null when it cannot be opened.
    virtual std::unique_ptr<IUsbPipe> OpenPipe(const std::string& path, bool input) = 0;
};
