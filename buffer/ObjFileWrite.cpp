/*
 * Turns numbers and byte runs into output text or binary for a format writer, and handles opening,
 * checking and closing that output. Bytes go to one stream, m_Out, while m_nChecksum follows them
 * modulo 256. A writer opens the output first, then puts its data and closes at the end. The put
 * operations don't report a failed write: the stream remembers it until CheckOutput or CloseOutput
 * shows the message.
 */
#include "buffer/ObjFileWrite.h"

#include "buffer/HexLine.h"
#include "buffer/ObjFile.h"
#include "platform/FileUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {

constexpr uint32_t kCannotOpenOutput = 402;
constexpr uint32_t kWriteError = 124;
constexpr uint32_t kAddressTooLarge = 405;

} // namespace

// The buffer is borrowed: the destructor doesn't delete it, so it must outlive the writer's use of
// it.
CObjFileWrite::CObjFileWrite(CObjFile* buffer) : m_pBuffer(buffer) {}

CObjFileWrite::~CObjFileWrite() {
    if (m_nOutputFd >= 0)
        ::close(m_nOutputFd);
}

// Takes over fd: a descriptor set earlier and not yet opened is closed here, and the destructor
// closes one that OpenOutput never took.
void CObjFileWrite::SetOutputFile(int fd, const std::string& shownName) {
    if (m_nOutputFd >= 0)
        ::close(m_nOutputFd);
    m_nOutputFd = fd;
    m_sShownName = shownName;
}

int CObjFileWrite::BeginFuses() { return 0; }
int CObjFileWrite::BeginData(uint32_t, uint32_t) { return 0; }
int CObjFileWrite::WriteFuses() { return 0; }
int CObjFileWrite::WriteData(const uint8_t*, const uint8_t*, uint32_t) { return 0; }
int CObjFileWrite::End() { return 0; }
bool CObjFileWrite::SkipHoles(uint32_t) { return false; }

bool CObjFileWrite::OpenOutput() {
    if (m_Out.is_open())
        m_Out.close();
    m_Out.clear();
    // The save's own file, written through the descriptor it was made with: nobody can put
    // a link at its name in between and send the output elsewhere. The save syncs it before
    // it takes its name, so it goes to the disk as it is written.
    if (m_nOutputFd >= 0) {
        m_Out.adopt(m_nOutputFd, true);
        // The stream holds the descriptor from here on. The -1 keeps the destructor and
        // SetOutputFile from closing it a second time, and a later OpenOutput goes by m_sPath.
        m_nOutputFd = -1;
    } else {
        m_Out.open(m_sPath, std::ios::out | std::ios::trunc | std::ios::binary);
    }
    if (!m_Out.is_open() || m_Out.fail()) {
        ErrorBoxText(kCannotOpenOutput, OutputDetail());
        return false;
    }
    return true;
}

std::string CObjFileWrite::OutputDetail() const {
    const int error = m_Out.LastError();
    const std::string& name = m_sShownName.empty() ? m_sPath : m_sShownName;
    return ": " + name + (error != 0 ? " (" + FileErrorText(error) + ")" : std::string());
}

bool CObjFileWrite::OpenOutputBelow(uint64_t limit, uint32_t highAddress) {
    if (!OpenOutput())
        return false;
    // The limit is the first address refused: with 0x10000, address 0xFFFF passes and 0x10000
    // doesn't. Its 64 bits allow 0x100000000, which admits every 32-bit address.
    if (highAddress >= limit) {
        ErrorBox(kAddressTooLarge);
        return false;
    }
    return true;
}

int CObjFileWrite::CheckOutput() {
    if (m_Out.fail()) {
        ErrorBoxText(kWriteError, OutputDetail());
        return 0;
    }
    return 1;
}

int CObjFileWrite::CloseOutput() {
    // The state is read before closing and again after it, so an error that first appears at the
    // close is reported too.
    bool failed = m_Out.fail();
    if (m_Out.is_open()) {
        m_Out.close();
        failed = failed || m_Out.fail();
    }
    if (failed) {
        ErrorBoxText(kWriteError, OutputDetail());
        return 0;
    }
    return 1;
}

// Works in place on the buffer's window, so a second call on the same window puts the pairs back.
void CObjFileWrite::SwapBytePairs() {
    if (m_nFormat != FORMAT_INTEL_HEX || m_pBuffer->GetDataWidth() != WIDTH_WORD)
        return;
    uint8_t* data = m_pBuffer->GetData();
    uint8_t* mask = m_pBuffer->GetMask();
    const uint32_t size = m_pBuffer->GetWindowSize();
    if (!data || !mask)
        return;
    for (uint32_t i = 0; i + 1 < size; i += 2)
        std::swap(data[i], data[i + 1]);
    // Odd bits move down and even bits up, so each mask bit follows its data byte: 0x06 (bytes 1
    // and 2 defined) becomes 0x09 (bytes 0 and 3).
    for (uint32_t j = 0; j < size / 8; ++j)
        mask[j] = static_cast<uint8_t>(((mask[j] & 0xAA) >> 1) + ((mask[j] & 0x55) << 1));
}

// ---- Put operations --------------------------------------------------------------------------

bool CObjFileWrite::PutHexByte(uint32_t b) {
    CHexLine text;
    text.Byte(b);
    m_Out.PutText(text.GetText(), text.GetSize());
    // The sum takes the byte's value, not its two characters.
    m_nChecksum = (m_nChecksum + static_cast<int>(b & 0xFF)) & 0xFF;
    return true;
}

// Text goes high byte first: 0x1234 is put as 12, then 34, and adds 0x46 to the checksum.
bool CObjFileWrite::PutHexWord(uint32_t w) {
    PutHexByte(w >> 8);
    return PutHexByte(w);
}

bool CObjFileWrite::PutHex24(uint32_t v) {
    PutHexByte(v >> 16);
    PutHexByte(v >> 8);
    return PutHexByte(v);
}

bool CObjFileWrite::PutHex32(uint32_t v) {
    PutHexByte(v >> 24);
    return PutHex24(v);
}

bool CObjFileWrite::PutCrLf() {
    m_Out.PutByte(13);
    m_Out.PutByte(10);
    // The line end counts as well, so a writer that sums each line separately must call
    // ResetChecksum after it.
    m_nChecksum = (m_nChecksum + 13 + 10) & 0xFF;
    return true;
}

bool CObjFileWrite::PutBinByte(uint32_t b) {
    b &= 0xFF;
    m_Out.PutByte(b);
    m_nChecksum = (m_nChecksum + static_cast<int>(b)) & 0xFF;
    return true;
}

// Binary goes low byte first, the reverse of PutHexWord: 0x1234 is put as 34, then 12.
bool CObjFileWrite::PutBinWord(uint32_t w) {
    PutBinByte(w);
    return PutBinByte(w >> 8);
}

bool CObjFileWrite::PutBin24(uint32_t v) {
    PutBinByte(v);
    PutBinByte(v >> 8);
    return PutBinByte(v >> 16);
}

bool CObjFileWrite::PutBin32(uint32_t v) {
    PutBin24(v);
    return PutBinByte(v >> 24);
}

bool CObjFileWrite::PutChecksum() {
    // A checksum of 0x46 gives 0xBA; the outer mask turns 256 into 0 when the checksum is already
    // 0.
    return PutBinByte(static_cast<uint32_t>((256 - m_nChecksum) & 0xFF));
}

void CObjFileWrite::PutIntelHexRecord(uint32_t type, uint32_t address, const uint8_t* data,
                                      uint32_t count) {
    // The record is built whole and goes out in one piece; longer runs than a record holds are
    // cut at 255 bytes, the most its count can say.
    count = std::min<uint32_t>(count, 255);
    char* room = m_Out.ReserveText(CHexLine::kCapacity);
    if (!room)
        return; // the failed output is reported when the chunk ends
    CHexLine line(room);
    line.Char(':');
    line.Byte(count);
    line.Number(address, 2);
    line.Byte(type);
    line.Bytes(data, count);
    // With count 0, address 0 and type 1 the sum is 1, so this byte is FF and the line reads
    // :00000001FF.
    line.Byte(0x100 - (line.GetSum() & 0xFF));
    line.Char('\r');
    line.Char('\n');
    m_Out.CommitText(line.GetSize());
    // As if each part had been put on its own: the record sums to 0, then the line end.
    m_nChecksum = (13 + 10) & 0xFF;
}

// ---- Accessors -------------------------------------------------------------------------------

uint8_t* CObjFileWrite::GetDataBuffer() const { return m_pBuffer->GetData(); }
uint8_t* CObjFileWrite::GetMaskBuffer() const { return m_pBuffer->GetMask(); }
char* CObjFileWrite::GetDescription() const { return m_pBuffer->GetDescription(); }
char* CObjFileWrite::GetHeaderText() const { return m_pBuffer->GetHeaderText(); }
char* CObjFileWrite::GetCreatorText() const { return m_pBuffer->GetCreatorText(); }
char* CObjFileWrite::GetDeviceNameText() const { return m_pBuffer->GetDeviceNameText(); }
char* CObjFileWrite::GetCommentText() const { return m_pBuffer->GetCommentText(); }
int CObjFileWrite::GetDataWidth() const { return m_pBuffer->GetDataWidth(); }
