#pragma once
// The Pelican's serial EEPROM bus: the two lines of a 24C01 to 24C16 in the socket, driven bit
// by bit through the port object's register requests (register 5: bit 5 the clock, bit 4 the
// data line, bit 7 always set), with the set-up registers that power the socket up and down.
// On top of the bit level it reads single bytes by random read and runs the Pelican's three
// block operations (read, blank check, byte sum) with progress in the running report. It
// keeps a status record of the host protocol's layout, so the shared socket report shows its
// results.
//
// Every clock level is held at least as long as a 24Cxx needs (4.7 us low, 4.0 us high), and
// a start or stop condition keeps its set-up and hold times, on the program's clock. Each
// acknowledge is sampled: a device that does not answer (an empty socket) ends the operation
// with socket code 2 and status 148 ("No device in socket").

#include "controllers/OperationReport.h"
#include "link/HostProt.h"

#include <cstdint>

class CComPort;

class CPelicanBus {
public:
    // The register requests and the bus register's bits.
    enum : int { REG_BUS = 5 };
    static constexpr uint8_t kAlways = 0x80;
    static constexpr uint8_t kClock = 0x20;
    static constexpr uint8_t kData = 0x10;
    // The shortest clock levels, in microseconds of the program's clock (4.7 and 4.0 rounded
    // up to whole microseconds).
    static constexpr uint64_t kLowUs = 5;
    static constexpr uint64_t kHighUs = 4;

    CPelicanBus();

    // The main frame's port, or the one given.
    int AttachPort();
    int AttachPort(CComPort* port);
    void SetFamily(int family) { m_report.SetFamily(family); }
    void SetReportOperation(int operation) { m_report.SetOperation(operation); }

    HostStatusRecord& GetStatus() { return m_report.Status(); }
    const HostStatusRecord& GetStatus() const { return m_report.Status(); }
    uint32_t GetByteSum() const { return m_byteSum; }
    int GetMasterMismatch() const { return m_report.GetMasterMismatch(); }
    // A new operation: status code 0, socket 0 idle.
    void ResetStatus();
    // Socket 0 idle becomes done.
    void MarkSocketOkIfIdle();
    int IsReady() const { return 1; }
    // The operation's total bytes (the base of its progress); the byte sum starts again.
    void InitTransfer(uint32_t total);

    // The socket's supply on, then a second's settling while events are handled.
    int PowerUp();
    void PowerDown();

    // Bit level.
    void Start();
    void Stop();
    // Sends a byte and clocks its acknowledge: true when the device pulled the data line low.
    bool SendByte(uint8_t byte);
    uint8_t ReceiveByte();
    void SendNoAck();
    // One random read at an 11-bit address: 1, or 0 when the device did not acknowledge
    // (socket 0 then reads as empty).
    int ReadByteAt(uint32_t address, uint8_t& byte);

    // The block operations: count bytes from the address. Each returns 1; a device that does
    // not answer ends the block early, as does the first byte of a blank check that is not
    // 0xFF.
    int ReadBlock(uint32_t address, uint32_t count, uint8_t* buffer, COperationReport* report);
    int BlankCheckBlock(uint32_t address, uint32_t count, COperationReport* report);
    int ChecksumBlock(uint32_t address, uint32_t count, COperationReport* report);

    // The socket report of the status record; 0 when no operation set it up.
    int BuildSocketReport(COperationReport* report) { return m_report.BuildSocketReport(report); }

private:
    // Byte callback of a block: false ends the block.
    using ByteStep = bool (CPelicanBus::*)(uint32_t address, uint8_t byte, uint8_t* buffer,
                                           uint32_t index);
    int RunBlock(uint32_t address, uint32_t count, uint8_t* buffer, COperationReport* report,
                 ByteStep step);
    bool StoreByte(uint32_t address, uint8_t byte, uint8_t* buffer, uint32_t index);
    bool CheckBlank(uint32_t address, uint8_t byte, uint8_t* buffer, uint32_t index);
    bool AddToSum(uint32_t address, uint8_t byte, uint8_t* buffer, uint32_t index);

    // Writes the bus register, holding the line levels as long as the bus needs them.
    void Lines(uint8_t value);
    void Hold(uint64_t dueUs);
    // The data line's level (1 released); a read that fails reads as a released line, except
    // in demo mode, where a blank device answers.
    bool Sample(bool acknowledge);
    void WriteRegister(int reg, int value);
    void NoDevice();

    CComPort* m_port = nullptr;
    // The status record and the socket report built from it.
    CHostProt m_report;
    uint32_t m_total = 0;
    uint32_t m_done = 0;
    uint32_t m_byteSum = 0;
    // The bus register as last written and when its lines last changed.
    uint8_t m_lines = kAlways | kClock | kData;
    uint64_t m_clockEdgeUs = 0;
    uint64_t m_conditionUs = 0;
};
