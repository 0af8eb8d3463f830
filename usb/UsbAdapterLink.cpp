/*
 * Runs the byte link to one open adapter: it buffers and escapes what goes out, buffers what comes
 * in and sums block traffic. Open picks a slot from the table, opens an input and an output pipe
 * and accepts the adapter only after a handshake. Output gathers in a 128-byte buffer that is
 * written when full or flushed. Input is read by the host's thread on demand or by a reader
 * thread, never by both: the background flag says whose turn it is. A failed read is remembered
 * until the next open, so later reads fail at once.
 */
#include "usb/UsbAdapterLink.h"

#include <algorithm>
#include <chrono>
#include <string>

CUsbAdapterLink::~CUsbAdapterLink() { StopReader(); }

int CUsbAdapterLink::Open(std::optional<uint32_t> serial) {
    // A second open without a close starts from a closed link; no reader is left over.
    StopReader();
    if (m_input || m_output)
        Close();
    if (!m_backend || m_table.Count() == 0)
        return 0;
    int slot = -1;
    std::string path;
    if (!m_table.FirstUsedSlot(slot, path, serial))
        return 0;
    // Nothing left from an earlier session may reach the new one: waiting input, unsent output and
    // the failure mark are all cleared before the handshake reads.
    m_inCount.store(0, std::memory_order_release);
    m_inPosition = 0;
    m_outCount = 0;
    m_readFailed.store(false, std::memory_order_release);
    if (path.size() > kLongestPath)
        return 0;
    m_input = m_backend->OpenPipe(path, true);
    m_output = m_backend->OpenPipe(path, false);
    if (!m_input || !m_output) {
        Close();
        return 0;
    }
    m_table.SetOpenSlot(slot);
    if (Handshake())
        return 1;
    // Close undoes the slot and both pipes, so a failed handshake leaves the link as if it had not
    // been opened.
    Close();
    return 0;
}

bool CUsbAdapterLink::Handshake() {
    uint64_t start = m_clock.NowMs();
    // Reads and throws away stale input for the full time, so that an old newline is not taken for
    // the answer to the code sent next. An empty read is normal here; only a failed pipe ends it
    // early.
    while (m_clock.NowMs() - start < kHandshakeMs) {
        if (GetC() < 0 && m_readFailed.load(std::memory_order_acquire))
            return false;
    }
    if (!PutCtrlAndFlush(0))
        return false;
    start = m_clock.NowMs();
    while (m_clock.NowMs() - start < kHandshakeMs) {
        int c = GetC();
        // Other bytes before the newline are skipped; those after it stay in the buffer for the
        // host.
        if (c == '\n')
            return true;
        if (c < 0 && m_readFailed.load(std::memory_order_acquire))
            return false;
    }
    return false;
}

int CUsbAdapterLink::Close() {
    // The reader uses the input pipe, so it has to end before the pipe is destroyed.
    StopReader();
    m_input.reset();
    m_output.reset();
    m_table.SetOpenSlot(-1);
    return 1;
}

// What went out leaves the buffer, also when the write failed part way: only the rest is
// written again.
bool CUsbAdapterLink::WriteOutput() {
    size_t written = 0;
    const bool whole = m_output && m_output->Write(m_outBuffer.data(), m_outCount, written);
    // With 128 bytes buffered and a write that fails after 100, the last 28 move to the front and
    // stay for the next try. Without a pipe nothing is written and nothing is lost.
    written = whole ? m_outCount : std::min(written, m_outCount);
    std::copy(m_outBuffer.begin() + static_cast<std::ptrdiff_t>(written),
              m_outBuffer.begin() + static_cast<std::ptrdiff_t>(m_outCount), m_outBuffer.begin());
    m_outCount -= written;
    return m_outCount == 0;
}

bool CUsbAdapterLink::Append(uint8_t byte) {
    // A full buffer that could not be written takes nothing more.
    if (m_outCount == kOutputSize && !WriteOutput())
        return false;
    m_outBuffer[m_outCount++] = byte;
    // The buffer is written as soon as it fills, so a full buffer on entry means that an earlier
    // write failed.
    if (m_outCount == kOutputSize)
        return WriteOutput();
    return true;
}

// Appends the escape and its second byte as one unit: when the escape fills the buffer and
// that write fails, the escape (the last byte, never written) is taken back, so that a later
// flush never sends half a pair.
bool CUsbAdapterLink::AppendEscaped(uint8_t second) {
    if (m_outCount == kOutputSize && !WriteOutput())
        return false;
    m_outBuffer[m_outCount++] = kEscape;
    // With 127 bytes waiting, the escape makes 128; if the write takes only 100, 28 are left with
    // the escape last, and dropping it leaves 27.
    if (m_outCount == kOutputSize && !WriteOutput()) {
        --m_outCount;
        return false;
    }
    m_outBuffer[m_outCount++] = second;
    if (m_outCount == kOutputSize)
        return WriteOutput();
    return true;
}

int CUsbAdapterLink::PutC(int byte) {
    uint8_t value = static_cast<uint8_t>(byte & 0xFF);
    // A data byte equal to the escape goes out twice, 9B 9B, so the receiver can tell it from the
    // start of a control code.
    bool written = value == kEscape ? AppendEscaped(kEscape) : Append(value);
    return written ? 1 : 0;
}

int CUsbAdapterLink::PutCFlush() {
    if (m_outCount == 0)
        return 1;
    return WriteOutput() ? 1 : 0;
}

// Sends the escape and the code as a pair, after any data still buffered, and flushes at once so
// that the code does not wait for more output.
int CUsbAdapterLink::PutCtrlAndFlush(int code) {
    if (!AppendEscaped(static_cast<uint8_t>(code & 0xFF)))
        return 0;
    return PutCFlush();
}

int CUsbAdapterLink::PutS(const char* text) {
    if (!IsOpen() || !text)
        return 0;
    bool sent = true;
    for (const char* p = text; *p; ++p) {
        // A carriage return ends the text: it goes out as control code 1 and the rest is not sent,
        // so "ab\rcd" sends a, b, 9B, 01.
        if (*p == '\r') {
            sent = PutCtrlAndFlush(1) != 0 && sent;
            return sent ? 1 : 0;
        }
        if (!PutC(static_cast<unsigned char>(*p)))
            return 0;
    }
    return PutCFlush() && sent ? 1 : 0;
}

// Does not flush: a tail that does not fill the buffer waits for PutCFlush or the next control
// code.
int CUsbAdapterLink::PutBuf(const char* data, const int* count) {
    if (!data || !count)
        return 0;
    for (int i = 0; i < *count; ++i) {
        uint8_t value = static_cast<uint8_t>(data[i]);
        // Bytes sent are added as 0 to 255, before escaping, so a doubled escape counts once.
        AddToChecksum(value);
        if (!PutC(value))
            return 0;
    }
    return 1;
}

void CUsbAdapterLink::AddToChecksum(uint32_t value) {
    // The sum wraps modulo 2^32.
    m_checksum.fetch_add(value, std::memory_order_acq_rel);
}

int CUsbAdapterLink::ClearChecksum() {
    m_checksum.store(0, std::memory_order_release);
    return 1;
}

// The buffer must be empty and the reader stopped, because the read writes over the buffer from
// its start.
bool CUsbAdapterLink::FillInput(uint32_t waitMs) {
    if (!m_input || m_readFailed.load(std::memory_order_acquire)) {
        m_readFailed.store(true, std::memory_order_release);
        return false;
    }
    bool virtualTime = m_clock.IsVirtual();
    bool expired = false;
    // On a virtual clock the pipe is asked not to wait; the wait is charged to the clock below
    // instead, in full when nothing came and as 1 ms when bytes did.
    int got = m_input->Read(m_inBuffer.data(), kInputSize, virtualTime ? 0 : waitMs, expired);
    if (got < 0) {
        m_readFailed.store(true, std::memory_order_release);
        return false;
    }
    // On a host clock every read lets some time pass, so a loop bounded by time always ends.
    if (virtualTime)
        m_clock.Pass(got == 0 ? waitMs : 1);
    m_inPosition = 0;
    m_inCount.store(static_cast<uint32_t>(got), std::memory_order_release);
    return true;
}

// True does not promise a byte: it means that reading has not failed, so callers check the count
// themselves.
bool CUsbAdapterLink::EnsureInput() {
    if (m_inCount.load(std::memory_order_acquire) > 0)
        return true;
    // While the reader thread runs, the host neither touches the pipe nor waits here.
    if (m_background.load(std::memory_order_acquire))
        return !m_readFailed.load(std::memory_order_acquire);
    return FillInput();
}

bool CUsbAdapterLink::TakeByte(uint8_t& byte) {
    uint32_t waiting = m_inCount.load(std::memory_order_acquire);
    if (waiting == 0)
        return false;
    byte = m_inBuffer[m_inPosition++];
    // Lowered only after the byte is copied: at 0 the reader thread may overwrite the buffer.
    m_inCount.store(waiting - 1, std::memory_order_release);
    if (waiting == 1)
        Handed();
    return true;
}

// Wakes the reader thread: the buffer is empty again.
void CUsbAdapterLink::Handed() {
    if (!m_background.load(std::memory_order_acquire))
        return;
    { std::lock_guard<std::mutex> guard(m_wakeLock); }
    // Passing through the lock first means the reader is either already asleep or will still see
    // the new count; otherwise the wake could fall between its check and its sleep and be missed.
    m_wake.notify_one();
}

int CUsbAdapterLink::GetC() {
    EnsureInput();
    uint8_t byte = 0;
    // Bytes come back as 0 to 255, so a received FF is 255 and not the -1 that stands for nothing
    // or a failure.
    return TakeByte(byte) ? byte : -1;
}

int CUsbAdapterLink::IsC() {
    if (m_inCount.load(std::memory_order_acquire) == 0 &&
        !m_background.load(std::memory_order_acquire)) {
        // An empty first read is tried once more, so a quiet adapter costs up to two read waits.
        // No byte is taken.
        if (FillInput() && m_inCount.load(std::memory_order_acquire) == 0)
            FillInput();
    }
    return m_inCount.load(std::memory_order_acquire) > 0 ? 1 : 0;
}

int CUsbAdapterLink::GetBuf(char* destination, unsigned* count) {
    if (!count)
        return 0;
    if (!destination) {
        *count = 0;
        return 0;
    }
    bool readable = EnsureInput();
    uint32_t waiting = m_inCount.load(std::memory_order_acquire);
    if (waiting == 0) {
        *count = 0;
        // A failed read is a failure, not an empty answer: the transfer must end.
        return readable ? 1 : 0;
    }
    // Hands out only what is buffered: asked for 512 with 256 waiting, it gives 256, and the
    // caller has to call again for the rest.
    uint32_t n = std::min<uint32_t>(*count, waiting);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t byte = m_inBuffer[m_inPosition + i];
        destination[i] = static_cast<char>(byte);
        // Received bytes are added sign-extended, unlike sent ones: 7F adds 127, while FF adds
        // 2^32 - 1 and so lowers the sum by 1.
        AddToChecksum(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte))));
    }
    m_inPosition += n;
    m_inCount.store(waiting - n, std::memory_order_release);
    if (waiting == n)
        Handed();
    *count = n;
    return 1;
}

int CUsbAdapterLink::DropWaiting() {
    int dropped = static_cast<int>(m_inCount.load(std::memory_order_acquire));
    if (dropped > 0) {
        // The read position can stay as it is, because the next fill sets it back to 0 before it
        // publishes a count.
        m_inCount.store(0, std::memory_order_release);
        Handed();
    }
    // The reader thread fills the buffer by itself: what it brings later is not here yet.
    if (m_background.load(std::memory_order_acquire))
        return m_readFailed.load(std::memory_order_acquire) ? -1 : dropped;
    for (int reads = 0; reads < kDropReads; ++reads) {
        if (!FillInput(0))
            return -1;
        // Emptying the buffer after each read keeps it ready for the next one, which starts again
        // at the front.
        const uint32_t got = m_inCount.exchange(0, std::memory_order_acq_rel);
        if (got == 0)
            break;
        dropped += static_cast<int>(got);
    }
    return dropped;
}

int CUsbAdapterLink::BackgroundReading(int on) {
    if (on) {
        StartReader();
        return 1;
    }
    StopReader();
    return 0;
}

void CUsbAdapterLink::StartReader() {
    // The flag stays set when the reader ends on a failed read, so a new start does nothing until
    // StopReader has run.
    if (m_background.load(std::memory_order_acquire))
        return;
    if (m_reader.joinable())
        m_reader.join();
    m_run.store(true, std::memory_order_release);
    // Set before the thread exists, so the host has already given up the pipe when the reader
    // makes its first read.
    m_background.store(true, std::memory_order_release);
    m_reader = std::thread([this] { ReaderLoop(); });
}

void CUsbAdapterLink::StopReader() {
    m_run.store(false, std::memory_order_release);
    { std::lock_guard<std::mutex> guard(m_wakeLock); }
    m_wake.notify_one();
    if (m_reader.joinable())
        m_reader.join();
    // Cleared only after the join: from here the host may read the pipe itself. Bytes the reader
    // had already published stay in the buffer.
    m_background.store(false, std::memory_order_release);
}

void CUsbAdapterLink::ReaderLoop() {
    while (m_run.load(std::memory_order_acquire)) {
        if (m_inCount.load(std::memory_order_acquire) > 0) {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            // Sleeps while the host still has bytes to take; a stop or an emptied buffer ends the
            // wait early.
            m_wake.wait_for(lock, std::chrono::milliseconds(kReaderWaitMs), [this] {
                return !m_run.load(std::memory_order_acquire) ||
                       m_inCount.load(std::memory_order_acquire) == 0;
            });
            continue;
        }
        if (!m_input) {
            m_readFailed.store(true, std::memory_order_release);
            break;
        }
        bool expired = false;
        // The short wait bounds how long StopReader blocks in its join when the adapter is silent.
        int got = m_input->Read(m_inBuffer.data(), kInputSize, kReaderWaitMs, expired);
        if (got < 0) {
            m_readFailed.store(true, std::memory_order_release);
            break;
        }
        // Bytes of a read whose wait ran out are kept like any others.
        if (got > 0) {
            m_inPosition = 0;
            // Publishing the count hands the buffer to the host, so the bytes and the position
            // must be in place before it.
            m_inCount.store(static_cast<uint32_t>(got), std::memory_order_release);
        }
    }
}
