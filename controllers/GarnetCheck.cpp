// The Garnet's blank check, erase, checksum and checksum verify, and the raw fuse images they
// share with the read, the verify and programming.

#include "controllers/ControllerMessages.h"
#include "controllers/FuseImage.h"
#include "controllers/GarnetCtrl.h"
#include "devices/XformTypes.h"

namespace {
constexpr int kStatusBlankCheck = 5;
constexpr int kFamilyEraseTwo = 2;
} // namespace

// ---- Fuse images ---------------------------------------------------------------------------

int CGarnetCtrl::UploadFuseImage(uint32_t logId, std::vector<uint8_t>& raw, bool& used) {
    // Set first, so that every early return tells the caller there is no image.
    used = false;
    const uint32_t length = m_device.GetTransferLength();
    // Size counts fuses here, eight to a byte and rounded up: 20 fuses need 3 bytes. The sum is
    // done in 64 bits because adding 7 to a 32-bit size near its maximum would wrap and pass the
    // test.
    if (!FuseDataFits(length) || !FuseDataFits((uint64_t{m_device.GetDeviceInfo().Size} + 7) / 8))
        return 0;
    Report()->AddLogId(logId);
    m_protocol.InitTransfer(length);
    // The buffer has the full transform size whatever the upload length, since ScatterMap is given
    // that size; bytes past the upload stay zero.
    raw.assign(kXformBufferSize, 0);
    int result = XFER_OK;
    if (!UploadChunk(0, length, raw.data(), result))
        return 0;
    // A refused or broken-off upload gives no image to judge.
    used = result == XFER_OK;
    return 1;
}

// Turns the device's raw fuses into the image the checks judge: raw goes through ScatterMap into
// mapped, and mapped through ScatterEMap into image. A result of 1 does not promise data. When the
// upload was refused or broken off, image is all zero and used is false, so callers must test used
// before they judge it.
int CGarnetCtrl::UploadCheckImage(uint32_t logId, std::vector<uint8_t>& image, bool& used) {
    // The selector has shown why it would stop; the check goes on with what the model holds.
    m_xforms.RunSelector();
    std::vector<uint8_t> raw, mapped(kXformBufferSize);
    if (!UploadFuseImage(logId, raw, used))
        return 0;
    image.assign(kXformBufferSize, 0);
    if (!used)
        return 1;
    return m_xforms.ScatterMap(raw.data(), mapped.data(), kXformBufferSize) &&
                   m_xforms.ScatterEMap(mapped.data(), image.data(), kXformBufferSize,
                                        m_device.GetDeviceInfo().EMapNumber)
               ? 1
               : 0;
}

int CGarnetCtrl::FuseImageNotBlank(const uint8_t* image, uint32_t& position) const {
    return FuseImage::BitMapNotBlank(m_device, image, position);
}

// ---- Blank check ---------------------------------------------------------------------------

int CGarnetCtrl::BlankCheckMemoryDevice() {
    m_frame.BeginBody();
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (!m_protocol.BlankCheckRange(Report(), info.BottomAddress, info.Size))
        return 0;
    return FinishWithReport();
}

int CGarnetCtrl::BlankCheckFuseDevice() {
    m_frame.BeginBody();
    std::vector<uint8_t> image;
    bool used = false;
    if (!UploadCheckImage(IDS_STEP_BLANKCHECK, image, used))
        return 0;
    HostStatusRecord& status = m_protocol.Status();
    uint32_t position = 0;
    // Without a usable image the blank test is skipped, so a refused upload is not reported as a
    // device that is not blank.
    if (used && FuseImageNotBlank(image.data(), position)) {
        status.socketCodes[0] = SRC_BLANK_FAIL;
        status.socketValues[0] = position;
    } else {
        status.socketValues[0] = 0;
    }
    MarkSocketOkIfIdle();
    // A status code with bit 7 set is kept as it is; only one without it is replaced.
    if (!(status.statusCode & 0x80))
        status.statusCode = kStatusBlankCheck;
    return FinishWithReport();
}

// ---- Erase ---------------------------------------------------------------------------------

int CGarnetCtrl::DoErase() {
    SetReportOperation(ROP_ERASE);
    ResetStatus(ROP_ERASE);
    m_frame.BeginBody();
    // The special block carries a single byte that selects the erase: 2 for family 2 and 0 for
    // every other family.
    const uint8_t erase = m_device.GetDeviceInfo().Family == kFamilyEraseTwo ? 2 : 0;
    if (!m_protocol.SendSpecialS(Report(), SpecialBlock{erase}))
        return 0;
    return FinishWithReport();
}

// ---- Checksum ------------------------------------------------------------------------------

int CGarnetCtrl::RunDeviceChecksum() {
    m_frame.BeginBody();
    if (!ChecksumOverDevice())
        return 0;
    MarkSocketOkIfIdle();
    return 1;
}

int CGarnetCtrl::ChecksumMemoryDevice() { return RunDeviceChecksum() ? ReportDeviceChecksum() : 0; }

// A fuse device is summed on the host, over the mapped image, and the sum is put where a memory
// device's checksum would be.
int CGarnetCtrl::ChecksumFuseDevice() {
    m_frame.BeginBody();
    std::vector<uint8_t> image;
    bool used = false;
    if (!UploadCheckImage(IDS_STEP_READING_CHECKSUM, image, used))
        return 0;
    m_protocol.Status().socketValues[0] =
        used ? ByteSum(image.data(), (m_device.GetDeviceInfo().Size + 7) / 8) : 0;
    MarkSocketOkIfIdle();
    return ReportFuseChecksum();
}

// ---- Checksum verify -----------------------------------------------------------------------

int CGarnetCtrl::ChecksumVerifyMemoryDevice() {
    return RunDeviceChecksum() ? ReportChecksumVerify() : 0;
}
