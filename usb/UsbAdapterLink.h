#pragma once
// The link to the one open adapter: the open handshake, the escaped and buffered output
// stream, the 256-byte input buffer filled on demand or by the reader thread, and the
// running checksum of block traffic.
//
// The input buffer is handed between the reader thread and the host's thread by its count
// of waiting bytes: the reader fills the buffer and its position only while the count is 0
// and publishes the count last; the host takes bytes only while the count is above 0 and
// lowers it last.

#include "usb/AdapterTable.h"
#include "usb/UsbBackend.h"
#include "usb/UsbClock.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CUsbAdapterLink {
public:
    static constexpr size_t kOutputSize = 128;
    static constexpr size_t kInputSize = 256;
    static constexpr uint8_t kEscape = 0x9B;
    // How long one read of the host's thread waits for the adapter.
    static constexpr uint32_t kReadWaitMs = 50;
    // Reads of the adapter one drop makes at most: a programmer that never stops talking is
    // stale input all the same.
    static constexpr int kDropReads = 256;
    // How long one read of the reader thread waits before it looks at its run flag again.
    static constexpr uint32_t kReaderWaitMs = 64;
    // Each way of the open handshake.
    static constexpr uint32_t kHandshakeMs = 1000;
    static constexpr size_t kLongestPath = 255;

    CUsbAdapterLink(CAdapterTable& table, const CUsbClock& clock)
        : m_table(table), m_clock(clock) {}
    ~CUsbAdapterLink();
    CUsbAdapterLink(const CUsbAdapterLink&) = delete;
    CUsbAdapterLink& operator=(const CUsbAdapterLink&) = delete;

    void SetBackend(IUsbBackend* backend) { m_backend = backend; }

    // Opens the adapter in the lowest used slot, or in the lowest with the serial number when
    // one is given; a link open before is closed first, also when nothing opens.
    int Open(std::optional<uint32_t> serial = {});
    int Close();
    int PutC(int byte);
    int PutCFlush();
    int PutCtrlAndFlush(int code);
    int PutS(const char* text);
    int PutBuf(const char* data, const int* count);
    int GetC();
    int IsC();
    int GetBuf(char* destination, unsigned* count);
    // Drops the received bytes that are here already, without waiting for more: those in the
    // input buffer and, while the host's thread reads for itself, what the adapter has
    // delivered (reads that do not wait, until one finds nothing). The count dropped, or -1
    // when the pipe failed.
    int DropWaiting();
    int ClearChecksum();
    uint32_t GetChecksum() const { return m_checksum.load(std::memory_order_acquire); }
    int BackgroundReading(int on);

private:
    bool IsOpen() const { return m_output != nullptr && m_table.OpenSlot() >= 0; }
    bool Append(uint8_t byte);
    bool WriteOutput();
    bool AppendEscaped(uint8_t second);
    // One read of the host's thread into the empty buffer, waiting at most waitMs for the first
    // byte; false when the pipe failed.
    bool FillInput(uint32_t waitMs = kReadWaitMs);
    // Fills the buffer when it is empty and reading is the host's; false when that failed.
    bool EnsureInput();
    bool TakeByte(uint8_t& byte);
    void Handed();
    bool Handshake();
    void StartReader();
    void StopReader();
    void ReaderLoop();
    void AddToChecksum(uint32_t value);

    CAdapterTable& m_table;
    const CUsbClock& m_clock;
    IUsbBackend* m_backend = nullptr;

    std::unique_ptr<IUsbPipe> m_input;
    std::unique_ptr<IUsbPipe> m_output;

    std::array<uint8_t, kOutputSize> m_outBuffer{};
    size_t m_outCount = 0;

    std::array<uint8_t, kInputSize> m_inBuffer{};
    std::atomic<uint32_t> m_inCount{0};
    uint32_t m_inPosition = 0;
    // Set when a read failed (the adapter is gone); cleared by the next open.
    std::atomic<bool> m_readFailed{false};

    std::atomic<uint32_t> m_checksum{0};

    std::atomic<bool> m_background{false};
    std::atomic<bool> m_run{false};
    std::thread m_reader;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};
