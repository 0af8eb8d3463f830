#pragma once
// A 24C01 to 24C16 serial EEPROM at the level of its two bus lines, as the Pelican's socket
// holds it: a slave of the two-wire bus that acknowledges its select byte (1010, the block
// bits of its address above bit 7, read or write), takes a word address, answers random and
// sequential reads and takes byte and page writes. It keeps to the bus's timing: a clock
// level held shorter than the minimum (4.7 us low, 4.0 us high) is not seen, and it answers
// only once its supply has been on for the settle time. Both are measured on the program's
// clock.

#include <cstdint>
#include <vector>

class CSerialEeprom {
public:
    // The shortest clock levels a 24Cxx takes, in nanoseconds.
    static constexpr uint64_t kMinLowNs = 4700;
    static constexpr uint64_t kMinHighNs = 4000;
    // The supply must have been on this long before the device answers.
    static constexpr uint64_t kSettleUs = 500000;

    // size: 128 (24C01), 256 (24C02), 512, 1024 or 2048 (24C16) bytes, all erased (0xFF).
    explicit CSerialEeprom(uint32_t size = 256);

    uint32_t Size() const { return static_cast<uint32_t>(m_memory.size()); }
    // A new size; the bytes that fit stay, new bytes are erased.
    void Resize(uint32_t size);
    std::vector<uint8_t>& Memory() { return m_memory; }
    const std::vector<uint8_t>& Memory() const { return m_memory; }

    // The supply, switched at the program's time nowUs.
    void SetPowered(bool on, uint64_t nowUs);
    // The levels of the two lines as the master leaves them (true: released, pulled high),
    // at the program's time nowUs.
    void Drive(bool scl, bool sda, uint64_t nowUs);
    // The level the device holds the data line at: false while it pulls it low.
    bool SdaOut() const { return !m_pullLow; }

    // What the device went through.
    int timingViolations = 0; // clock levels too short to be seen
    int starts = 0;           // start conditions seen
    int selects = 0;          // select bytes acknowledged
    int reads = 0;            // bytes sent to the master

private:
    enum class State { Idle, Select, WordAddress, WriteData, ReadData, ReadAck, Ignore };

    bool Answers(uint64_t nowUs) const;
    void StartCondition();
    void StopCondition();
    // A whole clock pulse that ended, with the data line as it was when the clock rose.
    void ClockPulse(bool sda);
    // The byte received in full: 1 when the device acknowledges it.
    bool ByteReceived(uint8_t byte);
    uint32_t BlockBits() const;
    void LoadNextByte();

    std::vector<uint8_t> m_memory;
    bool m_powered = false;
    uint64_t m_poweredAtUs = 0;
    bool m_scl = true, m_sda = true;
    uint64_t m_sclEdgeUs = 0;
    bool m_lowSeen = true;    // the low level before the current pulse was held long enough
    bool m_sdaAtRise = true;  // the data line when the clock rose
    bool m_condition = false; // a start or stop came during the current high level

    State m_state = State::Idle;
    int m_bit = 0;             // bits of the byte shifted so far
    uint8_t m_shift = 0;       // the byte coming in or going out
    bool m_ackPhase = false;   // the ninth clock of a byte received
    bool m_readAckDue = false; // the ninth clock of a read's select byte
    bool m_pullLow = false;
    uint32_t m_pointer = 0;  // the word address counter
    uint32_t m_block = 0;    // the select byte's block bits
    uint32_t m_pageBase = 0; // a page write's first address
};
