#pragma once
// A programmer behind an emulated adapter that tests script: it records every write as it
// came over the wire, answers the reset code (with a line feed unless told otherwise), can echo
// data bytes, and hands the host whatever the test queues, at most a given number a read.

#include "tools/qel-emulator/AdapterDevice.h"
#include "tools/qel-emulator/EscapeDecoder.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class CScriptedAdapter : public IAdapterDevice {
public:
    void Received(const uint8_t* data, size_t count) override;
    size_t Take(uint8_t* data, size_t max) override;

    // The bytes that answer a reset; none leaves the reset unanswered.
    void SetResetAnswer(const std::vector<uint8_t>& bytes);
    void SetEcho(bool on);
    void SetLargestRead(size_t bytes);
    void Queue(const std::vector<uint8_t>& bytes);

    // Every byte written so far, escapes included.
    std::vector<uint8_t> Wire() const;
    // The size of each write.
    std::vector<size_t> Writes() const;
    // The data bytes written, escapes removed.
    std::vector<uint8_t> Data() const;
    // The control codes written.
    std::vector<uint8_t> Controls() const;
    void Forget();

private:
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_resetAnswer{'\n'};
    bool m_echo = false;
    size_t m_largestRead = 256;
    std::deque<uint8_t> m_pending;
    std::vector<uint8_t> m_wire;
    std::vector<size_t> m_writes;
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_controls;
    CEscapeDecoder m_decoder;
};
