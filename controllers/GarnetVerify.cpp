// The Garnet's verify against the active object window: a memory device uploaded a buffer
// window at a time and compared on the PC, a fuse device as its raw image mapped through the
// transforms and compared with the buffer's fuses.

#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "devices/MemoryMap.h"
#include "devices/XformTypes.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr int kSocketVerify = 138;
} // namespace

int CGarnetCtrl::VerifyMemoryDevice() {
    m_frame.BeginBody();
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts) || facts.windowSize == 0)
        return 0;
    const uint32_t windowSize = facts.windowSize;
    const uint64_t total = uint64_t{m_device.GetAreaEnd(MA_VERIFY_PASS)} + 1;
    Report()->AddLogId(IDS_STEP_VERIFY);
    m_protocol.InitTransfer(static_cast<uint32_t>(total));
    std::vector<uint8_t> chunk(windowSize), expected(windowSize);
    int result = XFER_OK;
    bool mismatch = false;
    for (uint64_t address = 0; address < total && !mismatch && result == XFER_OK;) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(total - address, windowSize));
        if (!UploadChunk(static_cast<uint32_t>(address), n, chunk.data(), result))
            return 0;
        if (result != XFER_OK)
            break;
        // Undefined file bytes are compared with their fill value.
        if (!m_frame.TakeBytes(static_cast<uint32_t>(address), n, expected.data()))
            return 0;
        for (uint32_t i = 0; i < n && !mismatch; ++i) {
            const uint32_t at = static_cast<uint32_t>(address + i);
            if (chunk[i] != expected[i]) {
                HostStatusRecord& status = m_protocol.Status();
                status.socketCodes[0] = kSocketVerify;
                status.socketValues[0] = DeviceAddress(at);
                mismatch = true;
            }
        }
        address += n;
    }
    if (IsStatusOk() && !m_frame.WasInterrupted() && !ShowDeviceChecksum())
        return 0;
    return FinishWithReport();
}

int CGarnetCtrl::CompareFuseImage() {
    Report()->AddLogId(IDS_STEP_VERIFY);
    const uint32_t length = m_device.GetTransferLength();
    if (!FuseDataFits(length))
        return 0;
    m_protocol.InitTransfer(length);
    std::vector<uint8_t> raw(kXformBufferSize);
    int result = XFER_OK;
    if (!UploadChunk(0, length, raw.data(), result))
        return 0;
    if (result != XFER_OK)
        return 1;
    // The file's fuses, taken after the upload.
    std::vector<uint8_t> window;
    if (!TakeFuseWindow(window))
        return 0;
    std::vector<uint8_t> image(kXformBufferSize), expected(kXformBufferSize);
    if (!m_xforms.ScatterMap(raw.data(), image.data(), kXformBufferSize) ||
        !m_xforms.GatherEMap(window.data(), expected.data(), kXformBufferSize,
                             m_device.GetDeviceInfo().EMapNumber))
        return 0;
    const uint64_t bytes = (uint64_t{m_device.GetMappedFuseCount()} + 7) / 8;
    if (!FuseDataFits(bytes))
        return 0;
    const auto difference =
        std::mismatch(image.begin(), image.begin() + static_cast<long>(bytes), expected.begin());
    if (difference.first != image.begin() + static_cast<long>(bytes)) {
        HostStatusRecord& status = m_protocol.Status();
        status.socketCodes[0] = kSocketVerify;
        status.socketValues[0] = static_cast<uint32_t>(difference.first - image.begin()) * 8;
    }
    return 1;
}

int CGarnetCtrl::VerifyFuseDevice() {
    m_frame.BeginBody();
    // The selector has shown why it would stop; the verify goes on with what the model holds.
    m_xforms.RunSelector();
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    if (facts.fuseCount != m_device.GetDeviceInfo().Size) {
        ErrorBox(IDS_CTRL_FUSE_COUNT);
        return 0;
    }
    if (!CompareFuseImage())
        return 0;
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    if (IsStatusOk() && !m_frame.WasInterrupted())
        Report()->SetChecksum(facts.fuseChecksum, 4, 0);
    return m_frame.FinishBody(IsStatusOk());
}
