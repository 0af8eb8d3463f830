#include "emulator/SerialEeprom.h"

namespace {
constexpr uint8_t kSelectMask = 0xF0;
constexpr uint8_t kSelectCode = 0xA0;
constexpr uint32_t kPageSize = 16;
} // namespace

CSerialEeprom::CSerialEeprom(uint32_t size) : m_memory(size, 0xFF) {}

void CSerialEeprom::Resize(uint32_t size) { m_memory.resize(size, 0xFF); }

void CSerialEeprom::SetPowered(bool on, uint64_t nowUs) {
    if (on && !m_powered)
        m_poweredAtUs = nowUs;
    if (!on) {
        m_state = State::Idle;
        m_pullLow = false;
    }
    m_powered = on;
}

bool CSerialEeprom::Answers(uint64_t nowUs) const {
    return m_powered && nowUs - m_poweredAtUs >= kSettleUs;
}

// The device acts on a clock pulse when it ends: the pulse counts only when both its levels
// were held long enough, and the data line is taken as it was when the clock rose.
void CSerialEeprom::Drive(bool scl, bool sda, uint64_t nowUs) {
    if (scl != m_scl) {
        const uint64_t heldNs = (nowUs - m_sclEdgeUs) * 1000;
        // A device that does not answer yet does not listen either.
        const bool listening = Answers(nowUs);
        if (scl) {
            m_lowSeen = heldNs >= kMinLowNs;
            if (!m_lowSeen && listening)
                ++timingViolations;
            m_sdaAtRise = sda && !m_pullLow;
            m_condition = false;
        } else {
            const bool highSeen = heldNs >= kMinHighNs;
            if (!highSeen && listening)
                ++timingViolations;
            if (m_lowSeen && highSeen && !m_condition && listening)
                ClockPulse(m_sdaAtRise);
        }
        m_scl = scl;
        m_sclEdgeUs = nowUs;
    }
    // The data line changing while the clock is high is a start (falling) or a stop (rising).
    if (scl && sda != m_sda) {
        m_condition = true;
        if (Answers(nowUs)) {
            if (sda)
                StopCondition();
            else
                StartCondition();
        }
    }
    m_sda = sda;
}

void CSerialEeprom::StartCondition() {
    ++starts;
    m_state = State::Select;
    m_bit = 0;
    m_shift = 0;
    m_ackPhase = false;
    m_pullLow = false;
}

void CSerialEeprom::StopCondition() {
    m_state = State::Idle;
    m_ackPhase = false;
    m_pullLow = false;
}

uint32_t CSerialEeprom::BlockBits() const {
    uint32_t bits = 0;
    for (uint32_t size = Size(); size > 256 && bits < 3; size >>= 1)
        ++bits;
    return bits;
}

void CSerialEeprom::LoadNextByte() {
    m_shift = m_memory.empty() ? 0xFF : m_memory[m_pointer % Size()];
    m_pointer = Size() ? (m_pointer + 1) % Size() : 0;
    m_bit = 0;
    ++reads;
    m_pullLow = !(m_shift & 0x80);
}

bool CSerialEeprom::ByteReceived(uint8_t byte) {
    switch (m_state) {
    case State::Select: {
        const uint32_t blockMask = (1u << BlockBits()) - 1;
        const uint32_t pins = (byte >> 1) & 7 & ~blockMask;
        // The device's address pins are tied low: only block bits may be set.
        if ((byte & kSelectMask) != kSelectCode || pins != 0) {
            m_state = State::Ignore;
            return false;
        }
        m_block = (byte >> 1) & blockMask;
        ++selects;
        if (byte & 1) {
            m_pointer = Size() ? ((m_block << 8) | (m_pointer & 0xFF)) % Size() : 0;
            m_state = State::ReadData;
        } else {
            m_state = State::WordAddress;
        }
        return true;
    }
    case State::WordAddress:
        m_pointer = Size() ? ((m_block << 8) | byte) % Size() : 0;
        m_pageBase = m_pointer;
        m_state = State::WriteData;
        return true;
    case State::WriteData:
        if (!m_memory.empty())
            m_memory[m_pointer] = byte;
        // A page write wraps within its page.
        m_pointer = (m_pageBase & ~(kPageSize - 1)) | ((m_pointer + 1) & (kPageSize - 1));
        m_pointer %= Size() ? Size() : 1;
        return true;
    default: return false;
    }
}

void CSerialEeprom::ClockPulse(bool sda) {
    switch (m_state) {
    case State::Select:
    case State::WordAddress:
    case State::WriteData:
        if (m_ackPhase) {
            // The ninth clock ends: the acknowledge is released.
            m_ackPhase = false;
            m_pullLow = false;
            m_bit = 0;
            m_shift = 0;
            return;
        }
        m_shift = static_cast<uint8_t>(m_shift << 1 | (sda ? 1 : 0));
        if (++m_bit == 8) {
            const bool ack = ByteReceived(m_shift);
            m_ackPhase = ack;
            m_pullLow = ack;
            if (ack && m_state == State::ReadData)
                m_readAckDue = true;
        }
        return;
    case State::ReadData:
        if (m_readAckDue) {
            // The ninth clock of the select byte ends: the first byte goes out.
            m_readAckDue = false;
            m_ackPhase = false;
            LoadNextByte();
            return;
        }
        if (++m_bit == 8) {
            m_pullLow = false;
            m_state = State::ReadAck;
        } else {
            m_pullLow = !((m_shift << m_bit) & 0x80);
        }
        return;
    case State::ReadAck:
        // The master acknowledges (data low) for the next byte, or ends the read.
        if (!sda) {
            m_state = State::ReadData;
            LoadNextByte();
        } else {
            m_state = State::Ignore;
            m_pullLow = false;
        }
        return;
    default: return;
    }
}
