/*
 * Emulates one JTAG device as registers that are captured, shifted and updated on the TAP's
 * actions. Capture loads the register the current instruction selects, shifting moves bits through
 * that same register, and update acts on what was shifted in. Erase and program only start at an
 * update; RunTestTime adds up idle time until Complete changes the memory. Whether the device is
 * busy is read from m_operation alone, so clearing it ends the work.
 */
#include "emulator/JtagDevice.h"

#include <algorithm>

// ---- shift register ----

void CShiftRegister::Resize(int length) {
    // At least one bit is kept, because Shift, Value and Bits take the head modulo the size and an
    // empty register would divide by zero.
    m_bits.assign(static_cast<size_t>(std::max(length, 1)), 0);
    m_head = 0;
}

// Fills the register from its least significant end with the head back at slot 0; bits of the
// value beyond the length are dropped, and positions from 64 up become 0.
void CShiftRegister::Load(uint64_t value) {
    m_head = 0;
    for (size_t i = 0; i < m_bits.size(); ++i)
        m_bits[i] = i < 64 ? static_cast<uint8_t>((value >> i) & 1) : 0;
}

void CShiftRegister::LoadBits(const std::vector<uint8_t>& bits) {
    m_head = 0;
    for (size_t i = 0; i < m_bits.size(); ++i)
        m_bits[i] = i < bits.size() ? bits[i] & 1 : 0;
}

uint64_t CShiftRegister::Value() const {
    uint64_t value = 0;
    for (size_t i = 0; i < m_bits.size() && i < 64; ++i)
        value |= uint64_t{m_bits[(m_head + i) % m_bits.size()]} << i;
    return value;
}

std::vector<uint8_t> CShiftRegister::Bits() const {
    std::vector<uint8_t> bits(m_bits.size());
    for (size_t i = 0; i < m_bits.size(); ++i)
        bits[i] = m_bits[(m_head + i) % m_bits.size()];
    return bits;
}

// The register is a ring, so nothing moves: the slot that gave its bit takes the new one, and
// advancing the head makes that slot the most significant. Four bits holding 0001 give out 1 when
// a 1 is shifted in and then hold 1000.
int CShiftRegister::Shift(int in) {
    const int out = m_bits[m_head];
    m_bits[m_head] = static_cast<uint8_t>(in & 1);
    m_head = (m_head + 1) % m_bits.size();
    return out;
}

// ---- device ----

CJtagDevice::CJtagDevice(const JtagDeviceParams& params) : m_params(params) {
    m_ir.Resize(params.irLength);
    m_bypass.Resize(1);
    m_idcode.Resize(32);
    m_usercode.Resize(32);
    m_boundary.Resize(params.boundaryLength);
    m_address32.Resize(AddressBits());
    m_data.Resize(params.ispWidth);
    m_status.Resize(8);
    // The memory starts erased, every bit of a word's width set. Width 32 is handled apart because
    // shifting a 32-bit value by 32 is undefined.
    m_memory.assign(static_cast<size_t>(std::max(params.ispWords, 0)),
                    params.ispWidth >= 32 ? 0xFFFFFFFFu : (1u << params.ispWidth) - 1);
    pins.assign(static_cast<size_t>(std::max(params.boundaryLength, 1)), 0);
    // The pins start with the IDCODE's bits, pin 0 taking bit 0 and pin 32 starting over.
    for (size_t i = 0; i < pins.size(); ++i)
        pins[i] = static_cast<uint8_t>((params.idcode >> (i % 32)) & 1);
    m_outputs.assign(pins.size(), 0);
    TestLogicReset();
}

// The smallest width that can number all the words, and at least 1: 256 words need 8 bits, 257
// need 9.
int CJtagDevice::AddressBits() const {
    int bits = 1;
    while ((1 << bits) < m_params.ispWords)
        ++bits;
    return bits;
}

// Relies on the ISP opcodes being contiguous from enable to status. Without ISP memory they count
// as unknown and select BYPASS.
bool CJtagDevice::IspOp(uint32_t instruction) const {
    return m_params.ispWords > 0 && instruction >= JTAG_ISP_ENABLE &&
           instruction <= JTAG_ISP_STATUS;
}

CShiftRegister& CJtagDevice::Selected() {
    return const_cast<CShiftRegister&>(static_cast<const CJtagDevice*>(this)->Selected());
}

// The choice does not depend on ISP being enabled, so the length of the data path follows from the
// instruction alone. Enable, disable and erase carry no data and use the one-bit bypass.
const CShiftRegister& CJtagDevice::Selected() const {
    switch (m_instruction) {
    case JTAG_IDCODE: return m_idcode;
    case JTAG_USERCODE: return m_usercode;
    case JTAG_EXTEST:
    case JTAG_SAMPLE: return m_boundary;
    default: break;
    }
    if (!IspOp(m_instruction))
        return m_bypass;
    switch (m_instruction) {
    case JTAG_ISP_ADDRESS: return m_address32;
    case JTAG_ISP_PROGRAM:
    case JTAG_ISP_READ: return m_data;
    case JTAG_ISP_STATUS: return m_status;
    default: return m_bypass;
    }
}

// Only the instruction goes back; ISP mode, the failure flag and a running operation survive a TAP
// reset.
void CJtagDevice::TestLogicReset() { m_instruction = JTAG_IDCODE; }

void CJtagDevice::CaptureIr() {
    // The two lowest bits are 01, as IEEE 1149.1 requires; bit 2 shows ISP mode and bit 3 a
    // running operation. Enabled and busy together load 0x0D.
    m_ir.Load(0x01u | (m_ispEnabled ? 0x04u : 0) | (IsBusy() ? 0x08u : 0));
}

void CJtagDevice::CaptureDr() {
    const bool isp = m_ispEnabled && IspOp(m_instruction);
    switch (m_instruction) {
    case JTAG_IDCODE: m_idcode.Load(m_params.idcode); return;
    case JTAG_USERCODE: m_usercode.Load(m_params.usercode); return;
    case JTAG_EXTEST:
    case JTAG_SAMPLE: m_boundary.LoadBits(pins); return;
    default: break;
    }
    // Status can be read with ISP mode off, whereas address and read need it on and otherwise fall
    // through to the zeros loaded at the end.
    if (m_instruction == JTAG_ISP_STATUS && IspOp(m_instruction)) {
        uint32_t status = IsBusy() ? ISP_STATUS_BUSY : 0u;
        status |= m_ispEnabled ? ISP_STATUS_ENABLED : 0u;
        status |= m_failed ? ISP_STATUS_FAILED : 0u;
        m_status.Load(status);
        return;
    }
    if (m_instruction == JTAG_ISP_ADDRESS && isp) {
        m_address32.Load(m_address);
        return;
    }
    if (m_instruction == JTAG_ISP_READ && isp) {
        // A busy memory answers nothing readable.
        m_data.Load(IsBusy() ? 0 : m_memory[m_address]);
        return;
    }
    Selected().Load(0);
}

void CJtagDevice::UpdateIr() {
    const uint64_t mask = m_params.irLength >= 32 ? 0xFFFFFFFFu : (1u << m_params.irLength) - 1;
    m_instruction = static_cast<uint32_t>(m_ir.Value() & mask);
    if (!IspOp(m_instruction))
        return;
    switch (m_instruction) {
    case JTAG_ISP_ENABLE: m_ispEnabled = true; break;
    case JTAG_ISP_DISABLE:
        // Disabling during an operation abandons it. The memory keeps its old contents, since only
        // Complete changes them.
        if (IsBusy()) {
            m_operation = Operation::None;
            m_failed = true;
        }
        m_ispEnabled = false;
        break;
    case JTAG_ISP_ERASE:
        // Erase starts as soon as its instruction is latched, with no data scan.
        if (m_ispEnabled)
            Start(Operation::Erase, m_params.eraseUs);
        break;
    default: break;
    }
}

void CJtagDevice::UpdateDr() {
    if (m_instruction == JTAG_EXTEST || m_instruction == JTAG_SAMPLE) {
        m_outputs = m_boundary.Bits();
        return;
    }
    // The check for an empty memory also protects the modulo by the word count below.
    if (!m_ispEnabled || !IspOp(m_instruction) || m_memory.empty())
        return;
    const uint32_t words = static_cast<uint32_t>(m_memory.size());
    switch (m_instruction) {
    case JTAG_ISP_ADDRESS: m_address = static_cast<uint32_t>(m_address32.Value()) % words; break;
    case JTAG_ISP_PROGRAM:
        m_operationAddress = m_address;
        m_operationData = static_cast<uint32_t>(m_data.Value());
        Start(Operation::Program, m_params.programUs);
        m_address = (m_address + 1) % words;
        break;
    // The address moves on after the scan, so repeated read scans walk through the memory and wrap
    // from the last word to 0.
    case JTAG_ISP_READ: m_address = (m_address + 1) % words; break;
    default: break;
    }
}

void CJtagDevice::Start(Operation operation, uint32_t neededUs) {
    if (IsBusy()) {
        // The memory is still at work: the new command is lost.
        m_failed = true;
        return;
    }
    m_operation = operation;
    m_neededUs = neededUs;
    m_doneUs = 0;
    if (neededUs == 0)
        Complete();
}

// Idle time adds up over separate visits: a 100 us program is done after 60 and then 40. Time that
// passes with nothing running is not credited to a later operation.
void CJtagDevice::RunTestTime(uint64_t us) {
    if (!IsBusy())
        return;
    m_doneUs += us;
    if (m_doneUs >= m_neededUs)
        Complete();
}

// Programming ANDs the new data into the word, so a 0 bit returns to 1 only through an erase:
// 0x12F0 programmed with 0x0FFF becomes 0x02F0.
void CJtagDevice::Complete() {
    const uint32_t full = m_params.ispWidth >= 32 ? 0xFFFFFFFFu : (1u << m_params.ispWidth) - 1;
    if (m_operation == Operation::Erase)
        std::fill(m_memory.begin(), m_memory.end(), full);
    else if (m_operation == Operation::Program)
        m_memory[m_operationAddress] &= m_operationData & full;
    m_operation = Operation::None;
}
