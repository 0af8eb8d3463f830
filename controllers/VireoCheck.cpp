// The Vireo's blank check, erase, checksum and checksum verify, and the fuse blank test they
// share with programming.

#include "controllers/ControllerMessages.h"
#include "controllers/FuseImage.h"
#include "controllers/VireoCtrl.h"
#include "devices/XformTypes.h"
#include "formats/JedFileRead.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

constexpr int kSocketNotBlank = 134;
constexpr int kSocketEraseFailed = 141;
constexpr int kStatusBlankCheck = 5;

// The header is nine little-endian 16-bit words. Only those at offsets 0 (mark), 10 and 12
// (counts), 14 (fill) and 16 (flags) are read.
constexpr uint32_t kBlockHeader = 18;
constexpr uint16_t kBlockMark = 7;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

// ---- Fuse images ---------------------------------------------------------------------------

int CVireoCtrl::ScanBlankImage(const uint8_t* image, uint32_t imageSize, uint32_t& position,
                               uint32_t length) {
    // Offsets are kept in 64 bits because a block's count can reach 65535 x 65535, and adding that
    // to a 32-bit offset could wrap and send the scan backwards. Each pass advances by at least
    // the header's 18 bytes, so blocks with a zero count still end the loop.
    uint64_t at = 0;
    while (at < length) {
        // A block is read only as far as the image holds it.
        if (at + kBlockHeader > imageSize)
            return 0;
        const uint8_t* header = image + at;
        if (Le16(header) != kBlockMark) {
            // A block without the mark counts as not blank. Its position is one past the block's
            // start, so a bad first block gives 1, while a wrong data byte below gives its own
            // offset.
            position = static_cast<uint32_t>(at + 1);
            return 1;
        }
        // With counts 4 and 8 in the first block, 32 data bytes follow its header and the next
        // header is at 18 + 32 = 50.
        const uint64_t count = uint64_t{Le16(header + 10)} * Le16(header + 12);
        const uint16_t fill = Le16(header + 14);
        const uint16_t flags = Le16(header + 16);
        // With flag bit 1 set, a fill of 0x01FF expects 0xFF; with it clear the fill is ignored
        // and 0 is expected.
        const uint8_t expected = (flags & 2) ? static_cast<uint8_t>(fill) : 0;
        const uint64_t data = at + kBlockHeader;
        const uint64_t end = std::min<uint64_t>(data + count, imageSize);
        for (uint64_t i = data; i < end; ++i)
            if (image[i] != expected) {
                position = static_cast<uint32_t>(i);
                return 1;
            }
        at = data + count;
    }
    return 0;
}

// The sum is not bounds-checked here: bytes must hold the fuse map and the E field behind it,
// which ChecksumFuseDevice tests with FuseDataFits first. Ten E bits take (10 + 7) / 8 = 2 bytes.
uint16_t CVireoCtrl::FuseFieldSum(const uint8_t* bytes, uint32_t fuseCount, uint32_t eBits) {
    // The JEDEC E-field sum over exactly the bytes it covers.
    const uint32_t size = CJedFileRead::EAreaStart(fuseCount) + (eBits + 7) / 8;
    return CJedFileRead::SumEBytes(bytes, size, fuseCount, eBits);
}

// A JEDEC image packs eight fuses to a byte, so byte 5 is reported as fuse 40, the first one in
// it.
uint32_t CVireoCtrl::FusePosition(uint32_t byteIndex) const {
    return m_device.IsJedec() ? byteIndex * 8 : byteIndex;
}

int CVireoCtrl::FuseImageNotBlank(const uint8_t* image, uint32_t& position) const {
    const uint32_t fuses = m_device.GetDeviceInfo().Size;
    if (m_device.GetFileKind() == FORMAT_POF_7)
        return ScanBlankImage(image, kXformBufferSize, position, fuses);
    return FuseImage::BitMapNotBlank(m_device, image, position);
}

// A result of 1 does not prove that the step ran: with a bad status it is skipped, and the body
// still goes on to fetch the status and write its report.
int CVireoCtrl::RunProgrammerStep(int (CHostProt::*step)(IHostReport*)) {
    if (!IsStatusOk())
        return 1;
    return m_protocol.SetTransferKind(0) && (m_protocol.*step)(Report()) ? 1 : 0;
}

// ---- Blank check ---------------------------------------------------------------------------

int CVireoCtrl::BlankCheckMemoryDevice() {
    m_frame.BeginBody();
    uint32_t start = 0, end = 0;
    // Asked before BeginOperation, so a device with no such range gets the message without any
    // exchange. Only the answer matters; start and end are not used afterwards.
    if (!m_device.GetAddressRange(MA_PROGRAM_PASS, start, end, 1)) {
        MessageBoxId(IDS_CTRL_NOTHING_TO_BLANKCHECK, MsgButtons::Ok, MsgIcon::Information);
        return 0;
    }
    if (!BeginOperation())
        return 0;
    if (!RunProgrammerStep(&CHostProt::RunBlankCheckXB))
        return 0;
    if (!m_protocol.GetStatus())
        return 0;
    return FinishWithReport();
}

int CVireoCtrl::UploadFuseImage(uint32_t logId, std::vector<uint8_t>& raw, bool& used) {
    used = false;
    const uint32_t length = m_device.GetTransferLength();
    const uint32_t fuses = m_device.GetDeviceInfo().Size;
    // Both the transfer and the fuse map it unpacks to must fit before anything is uploaded. The
    // 64-bit sum keeps the rounding up from wrapping; 20 fuses need (20 + 7) / 8 = 3 bytes.
    if (!FuseDataFits(length) || !FuseDataFits((uint64_t{fuses} + 7) / 8))
        return 0;
    m_protocol.InitTransfer(length);
    if (logId)
        Report()->AddLogId(logId);
    // The transforms are given the whole work area, so the bytes behind the uploaded length must
    // be zero rather than left over.
    raw.assign(kXformBufferSize, 0);
    int result = XFER_OK;
    const int called = m_protocol.Upload(0, length, raw.data(), Report(), result, false, false);
    // Callers need both answers: a skipped upload returns 1 with used false, and raw must then not
    // be judged.
    const UploadVerdict verdict = JudgeUpload(called, result);
    used = verdict == UPLOAD_USE;
    return verdict != UPLOAD_STOP;
}

int CVireoCtrl::BlankCheckFuseDevice() {
    m_frame.BeginBody();
    if (!BeginOperation())
        return 0;
    if (IsStatusOk()) {
        std::vector<uint8_t> raw, mapped(kXformBufferSize), image(kXformBufferSize);
        bool used = false;
        if (!m_protocol.SetTransferKind(0) || !UploadFuseImage(IDS_STEP_BLANKCHECK, raw, used))
            return 0;
        if (used) {
            if (!m_xforms.ScatterMapType6(raw.data(), mapped.data(), kXformBufferSize) ||
                !m_xforms.ScatterEMap(mapped.data(), image.data(), kXformBufferSize,
                                      m_device.GetDeviceInfo().EMapNumber))
                return 0;
            uint32_t position = 0;
            const bool notBlank = FuseImageNotBlank(image.data(), position) != 0;
            // The PC makes the verdict here, so it is sent to the programmer before GetStatus
            // fetches the status that the report is built from.
            if (!m_protocol.SetSocketResult(0, notBlank ? kSocketNotBlank : SRC_DONE,
                                            notBlank ? position : 0))
                return 0;
        }
    }
    if (!m_protocol.GetStatus())
        return 0;
    HostStatusRecord& status = m_protocol.Status();
    // Codes with bit 7 set are kept and others are replaced: 0x83 stays, 0x03 becomes 5. This has
    // to follow GetStatus, which would overwrite it.
    if (!(status.statusCode & 0x80))
        status.statusCode = kStatusBlankCheck;
    return FinishWithReport();
}

// Since notBlank also stays false when the status was already bad or the upload was skipped, a
// result of 1 with false is no proof of a blank device.
int CVireoCtrl::ReadFuseBlankState(bool& notBlank) {
    notBlank = false;
    if (!IsStatusOk())
        return 1;
    std::vector<uint8_t> raw, mapped(kXformBufferSize);
    bool used = false;
    if (!m_protocol.SetTransferKind(0) || !UploadFuseImage(IDS_STEP_BLANKCHECK, raw, used))
        return 0;
    // A broken-off upload is judged by no one: the frame keeps it from passing.
    if (!used)
        return 1;
    if (!m_xforms.ScatterMapType6(raw.data(), mapped.data(), kXformBufferSize))
        return 0;
    uint32_t position = 0;
    notBlank = FuseImageNotBlank(mapped.data(), position) != 0;
    return 1;
}

// ---- Erase ---------------------------------------------------------------------------------

int CVireoCtrl::DoErase() {
    SetReportOperation(ROP_ERASE);
    m_frame.BeginBody();
    if (!BeginOperation())
        return 0;
    // Remembered before the step, which is skipped on a bad status; the step status is asked for
    // only when an erase was really started.
    const bool erasing = IsStatusOk();
    if (!RunProgrammerStep(&CHostProt::RunEraseXE) || (erasing && !m_protocol.GetStepStatus()))
        return 0;
    if (IsStatusOk()) {
        // Fuse devices are read back and judged on the PC, while for memory devices the programmer
        // runs its own blank check. Either happens only if the erase left the status good.
        if (m_device.IsJedecOrPof()) {
            bool notBlank = false;
            if (!ReadFuseBlankState(notBlank))
                return 0;
            // Fuses left over after an erase are reported as a failed erase, not with the blank
            // check's code 134.
            if (notBlank && !m_protocol.SetSocketResult(0, kSocketEraseFailed, 0))
                return 0;
        } else if (!RunProgrammerStep(&CHostProt::RunBlankCheckXB)) {
            return 0;
        }
    }
    if (!m_protocol.GetStatus())
        return 0;
    return FinishWithReport();
}

// ---- Checksum ------------------------------------------------------------------------------

int CVireoCtrl::RunDeviceChecksum() {
    m_frame.BeginBody();
    if (!BeginOperation() || !RunProgrammerStep(&CHostProt::RunChecksumXA))
        return 0;
    return m_protocol.GetStatus() ? 1 : 0;
}

int CVireoCtrl::ChecksumMemoryDevice() { return RunDeviceChecksum() ? ReportDeviceChecksum() : 0; }

int CVireoCtrl::ChecksumFuseDevice() {
    m_frame.BeginBody();
    if (!BeginOperation())
        return 0;
    uint16_t checksum = 0;
    if (IsStatusOk()) {
        std::vector<uint8_t> raw, mapped(kXformBufferSize), image(kXformBufferSize);
        bool used = false;
        if (!m_protocol.SetTransferKind(0) ||
            !UploadFuseImage(IDS_STEP_READING_CHECKSUM, raw, used))
            return 0;
        if (used) {
            const DeviceInfo& info = m_device.GetDeviceInfo();
            if (!m_xforms.ScatterMap(raw.data(), mapped.data(), kXformBufferSize) ||
                !m_xforms.ScatterEMap(mapped.data(), image.data(), kXformBufferSize,
                                      info.EMapNumber))
                return 0;
            if (m_device.GetFileKind() == FORMAT_POF_7) {
                if (!m_xforms.CalcChecksum(image.data(), image.size(), checksum))
                    return 0;
            } else {
                const uint32_t eBits = EBitsOfDevice(info.Code);
                const uint32_t fuseBytes = (info.Size + 7) / 8;
                // Tested before either sum reads the image: 20 fuses and 10 E bits need 3 + 2 = 5
                // bytes.
                if (!FuseDataFits(uint64_t{fuseBytes} + (eBits + 7) / 8))
                    return 0;
                // The total keeps its low 16 bits, so 0xFFF0 + 0x0020 gives 0x0010.
                checksum = static_cast<uint16_t>(ByteSum(image.data(), fuseBytes) +
                                                 FuseFieldSum(image.data(), info.Size, eBits));
            }
        }
    }
    // Fetched first, because ReportSocketDone decides by the current status whether the checksum
    // may be sent.
    if (!m_protocol.GetStatus())
        return 0;
    // The checksum goes to socket 0 only while it holds no failure, which it would hide.
    if (!ReportSocketDone(checksum))
        return 0;
    return ReportFuseChecksum();
}

// ---- Checksum verify -----------------------------------------------------------------------

int CVireoCtrl::ChecksumVerifyMemoryDevice() {
    return RunDeviceChecksum() ? ReportChecksumVerify() : 0;
}
