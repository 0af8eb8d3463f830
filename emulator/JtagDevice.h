#pragma once
// One device in the emulated JTAG chain: its instruction register, BYPASS, IDCODE, USERCODE,
// a boundary register, and (for a device that has one) a small ISP memory with its address,
// program, read, erase and status registers. The memory behaves like flash: erasing sets
// every bit, programming clears bits only, and an erase or a program completes only after
// the time it needs has passed with the TAP in Run-Test/Idle. A command that comes earlier
// finds the device busy: it is lost and the device remembers the failure.

#include <cstdint>
#include <string>
#include <vector>

struct JtagDeviceParams {
    std::string name;
    int irLength = 8;
    uint32_t idcode = 0;
    uint32_t usercode = 0xFFFFFFFF;
    int boundaryLength = 16;
    int ispWords = 0; // 0: no ISP memory
    int ispWidth = 16;
    uint32_t eraseUs = 100000;
    uint32_t programUs = 100;
};

// The instructions; BYPASS is all ones, and any opcode not listed selects BYPASS too.
enum JtagInstruction : uint32_t {
    JTAG_EXTEST = 0x00,
    JTAG_IDCODE = 0x01,
    JTAG_SAMPLE = 0x02,
    JTAG_USERCODE = 0x03,
    JTAG_ISP_ENABLE = 0x10,
    JTAG_ISP_DISABLE = 0x11,
    JTAG_ISP_ERASE = 0x12,
    JTAG_ISP_ADDRESS = 0x13,
    JTAG_ISP_PROGRAM = 0x14,
    JTAG_ISP_READ = 0x15,
    JTAG_ISP_STATUS = 0x16,
};

// ISP status register bits.
enum JtagIspStatus : uint32_t {
    ISP_STATUS_BUSY = 0x01,
    ISP_STATUS_ENABLED = 0x02,
    ISP_STATUS_FAILED = 0x04,
};

// A shift register of any length: the bit at the head is the least significant, the one the
// next shift puts out; what is shifted in becomes the most significant.
class CShiftRegister {
public:
    void Resize(int length);
    int Length() const { return static_cast<int>(m_bits.size()); }
    void Load(uint64_t value);
    void LoadBits(const std::vector<uint8_t>& bits);
    uint64_t Value() const;
    std::vector<uint8_t> Bits() const;
    int Lsb() const { return m_bits.empty() ? 1 : m_bits[m_head]; }
    // Shifts one bit in; the bit that went out.
    int Shift(int in);

private:
    std::vector<uint8_t> m_bits;
    size_t m_head = 0;
};

class CJtagDevice {
public:
    explicit CJtagDevice(const JtagDeviceParams& params);

    const JtagDeviceParams& Params() const { return m_params; }
    uint32_t Instruction() const { return m_instruction; }
    bool IsIspEnabled() const { return m_ispEnabled; }
    bool IsBusy() const { return m_operation != Operation::None; }
    bool HasFailed() const { return m_failed; }
    uint32_t Address() const { return m_address; }
    std::vector<uint32_t>& Memory() { return m_memory; }
    // The boundary pins' levels SAMPLE captures, and the outputs the last update latched.
    std::vector<uint8_t> pins;
    const std::vector<uint8_t>& BoundaryOutputs() const { return m_outputs; }
    int AddressBits() const;

    // The TAP's actions, called by the chain at the edges of TCK.
    void TestLogicReset();
    void CaptureIr();
    void CaptureDr();
    void UpdateIr();
    void UpdateDr();
    // The selected register's output bit and the shift of one bit through it.
    int TdoIr() const { return m_ir.Lsb(); }
    int TdoDr() const { return Selected().Lsb(); }
    void ShiftIr(int in) { m_ir.Shift(in); }
    void ShiftDr(int in) { Selected().Shift(in); }
    // Time spent in Run-Test/Idle: a running erase or program completes once it had enough.
    void RunTestTime(uint64_t us);

private:
    enum class Operation { None, Erase, Program };

    CShiftRegister& Selected();
    const CShiftRegister& Selected() const;
    bool IspOp(uint32_t instruction) const;
    void Start(Operation operation, uint32_t neededUs);
    void Complete();

    JtagDeviceParams m_params;
    CShiftRegister m_ir, m_bypass, m_idcode, m_usercode, m_boundary, m_address32, m_data, m_status;
    uint32_t m_instruction = JTAG_IDCODE;
    std::vector<uint32_t> m_memory;
    std::vector<uint8_t> m_outputs;
    bool m_ispEnabled = false;
    bool m_failed = false;
    uint32_t m_address = 0;
    Operation m_operation = Operation::None;
    uint32_t m_operationAddress = 0;
    uint32_t m_operationData = 0;
    uint64_t m_neededUs = 0;
    uint64_t m_doneUs = 0;
};
