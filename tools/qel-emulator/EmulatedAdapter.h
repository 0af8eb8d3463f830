#pragma once
// An adapter with the programmer emulator behind it: the escaped stream the host writes goes
// to the emulator as it came, and the emulator's answer is what the host reads. The adapter
// goes when the emulator's unplug fault fires.

#include "emulator/ProgrammerEmulator.h"
#include "tools/qel-emulator/AdapterDevice.h"

#include <cstdint>
#include <functional>
#include <mutex>

class CEmulatedAdapter : public IAdapterDevice {
public:
    explicit CEmulatedAdapter(int model) : m_emulator(model) {}

    void Received(const uint8_t* data, size_t count) override;
    size_t Take(uint8_t* data, size_t max) override;
    bool IsGone() override;
    void HostGone() override;

    // Runs the function on the emulator while the server cannot touch it.
    void With(const std::function<void(CProgrammerEmulator&)>& function);

    // Bytes that crossed the adapter, as they travel (the host's stream still escaped).
    struct Traffic {
        uint64_t fromHost = 0;
        uint64_t toHost = 0;
    };
    Traffic GetTraffic();

private:
    std::mutex m_lock;
    CProgrammerEmulator m_emulator;
    Traffic m_traffic;
};
