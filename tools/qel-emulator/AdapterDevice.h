#pragma once
// What plays the programmer behind one emulated adapter. The server calls it on its own
// thread only.

#include <cstddef>
#include <cstdint>

class IAdapterDevice {
public:
    virtual ~IAdapterDevice() = default;
    // Bytes the host wrote to the adapter's output pipe, escaped as they travel.
    virtual void Received(const uint8_t* data, size_t count) = 0;
    // Moves up to max bytes for the host's input pipe into data; returns how many (0: none).
    virtual size_t Take(uint8_t* data, size_t max) = 0;
    // The device pulled its adapter out (a fault it was told to show): the server unplugs it.
    virtual bool IsGone() { return false; }
    // The host closed its last pipe to the adapter (it ended, or was killed).
    virtual void HostGone() {}
};
