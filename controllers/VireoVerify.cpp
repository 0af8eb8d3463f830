// The Vireo's verify against the active object window, in one pass or at two supply
// voltages, for memory and fuse devices, and the compare: the device read into a new window
// and the differences written into a report window.

#include "buffer/ObjFileTypes.h"
#include "controllers/ControllerMessages.h"
#include "controllers/VireoCtrl.h"
#include "devices/XformTypes.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
// Result codes stored for socket 0 when a pass finds a mismatch; each entry of VerifyPasses
// carries one, so the code tells at which supply voltage the device differed.
constexpr int kSocketVerifyHigh = 136;
constexpr int kSocketVerifyLow = 137;
constexpr int kSocketVerify = 138;
} // namespace

// Each entry holds the transfer kind sent to the programmer, the log line and the mismatch code.
// The order matters, since RunVerifyPasses runs them as listed and stops at the first mismatch.
std::vector<CVireoCtrl::VerifyPass> CVireoCtrl::VerifyPasses() const {
    if (m_settings.HasTwoVerifyVoltages())
        return {{16, IDS_STEP_VERIFY_HIGH, kSocketVerifyHigh},
                {17, IDS_STEP_VERIFY_LOW, kSocketVerifyLow}};
    return {{19, IDS_STEP_VERIFY, kSocketVerify}};
}

int CVireoCtrl::DoVerify() {
    // Devices programmed from JAM/STAPL files are verified by their player.
    if (!m_device.IsJam())
        return CHostProgrammerCtrl::DoVerify();
    SetReportOperation(ROP_VERIFY);
    return PlayJamVerify();
}

// A compare is a read with its flag set. The target document is stored first, because the read
// puts its data into a new window.
int CVireoCtrl::CompareMemoryDevice() {
    m_compareSource = m_frame.GetTargetDocument();
    return ReadMemoryInto(true);
}

// Sends a range in blocks for the programmer to compare; a count of 10 with a block size of 4 goes
// out as 4, 4 and 2. 0 means the transfer failed; 1 means it ended in a way already dealt with,
// which says nothing about a match, so VerifyMemoryRanges then asks for the step status.
int CVireoCtrl::CompareDownload(uint32_t address, uint32_t count, const BlockSource& block,
                                uint32_t blockSize) {
    int result = XFER_OK;
    if (!m_protocol.StartDownload(address, count, result, false) ||
        !m_frame.CheckTransferResult(result))
        return 0;
    if (result != XFER_OK)
        return 1;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, blockSize);
        const int sent = m_protocol.SendData(block(done, n), n, Report(), result, false);
        if (!sent)
            return 0;
        // An abort is noted with the frame and returned as 1, because callers test WasInterrupted
        // themselves. EndDownload is skipped here.
        if (result == XFER_ABORTED) {
            m_frame.NoteTransferResult(result);
            return 1;
        }
        // The programmer answered early: the download is closed.
        if (result != XFER_OK)
            return m_frame.CheckTransferResult(result);
        done += n;
    }
    return m_protocol.EndDownload(result, false) && m_frame.CheckTransferResult(result) ? 1 : 0;
}

// The stand-alone form: with offset 0 a device address is also the buffer address, and the step
// status becomes the result.
int CVireoCtrl::VerifyMemoryPass(const VerifyPass& pass) {
    return VerifyMemoryRanges(pass, 0, false);
}

// Compares the device's ranges with the buffer, where offset is added to the device address to
// find the buffer byte: device 0x100 with offset 0x2000 is checked against buffer byte 0x2100. A
// mismatch found here does not return 0; it is left as socket 0's result, and 0 is kept for
// failures.
int CVireoCtrl::VerifyMemoryRanges(const VerifyPass& pass, uint32_t offset, bool inCycle) {
    Report()->AddLogId(pass.logId);
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts) || !m_protocol.SetTransferKind(pass.kind))
        return 0;
    // Inside the cycle a request never moves more than the buffer's window holds.
    const uint32_t window = facts.windowSize;
    // A window of 0 sets no limit, so kMemoryChunk applies; a window smaller than kMemoryChunk
    // becomes the request size.
    const uint32_t most = inCycle && window ? std::min(window, kMemoryChunk) : kMemoryChunk;
    std::vector<uint8_t> chunk(most);
    uint32_t start = 0, end = 0;
    if (m_device.GetHwValue() & 1) {
        // The programmer compares what it is sent.
        for (int first = 1; !m_frame.WasInterrupted() &&
                            m_device.GetAddressRange(MA_PROGRAM_PASS, start, end, first);
             first = 0) {
            // Here at counts from the start of the range. Every block reuses chunk, so the pointer
            // holds good only until the next call.
            auto block = [&](uint32_t at, uint32_t n) -> const uint8_t* {
                return m_frame.TakeBytes(start + offset + at, n, chunk.data()) ? chunk.data()
                                                                               : nullptr;
            };
            if (!CompareDownload(start, end - start + 1, block, most))
                return 0;
        }
        return m_protocol.GetStepStatus();
    }
    m_protocol.InitTransfer(static_cast<uint32_t>(m_device.GetAreaSize(MA_VERIFY_PASS)));
    std::vector<uint8_t> expected(most);
    bool stop = false;
    for (int first = 1; !stop && m_device.GetAddressRange(MA_VERIFY_PASS, start, end, first);
         first = 0) {
        uint64_t address = start;
        // The end address is inclusive, hence the 1. The sum is 64 bits wide because a range of 0
        // to 0xFFFFFFFF has 0x100000000 bytes, which would wrap to 0 in 32 bits and skip the loop.
        uint64_t remaining = uint64_t{end} - start + 1;
        while (remaining > 0 && !stop) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(remaining, most));
            int result = XFER_OK;
            const int called = m_protocol.Upload(static_cast<uint32_t>(address), n, chunk.data(),
                                                 Report(), result, false, false);
            const UploadVerdict verdict = JudgeUpload(called, result);
            if (verdict == UPLOAD_STOP)
                return 0;
            // Leaves only this range; the outer loop goes on with the next one.
            if (verdict == UPLOAD_SKIP)
                break;
            if (!m_frame.TakeBytes(static_cast<uint32_t>(address) + offset, n, expected.data()))
                return 0;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t at = static_cast<uint32_t>(address + i);
                if (chunk[i] != expected[i]) {
                    // Only the first differing byte is reported: a block read from 0x200 that
                    // differs at index 5 gives 0x205. The stop flag then ends the block and range
                    // loops too.
                    if (!m_protocol.SetSocketResult(0, pass.failure, DeviceAddress(at)))
                        return 0;
                    stop = true;
                    break;
                }
            }
            address += n;
            remaining -= n;
        }
        stop = stop || m_frame.WasInterrupted();
    }
    // Within the cycle the step status is not fetched here, so the caller gets 1 even after a
    // mismatch and has to look at the socket result.
    return inCycle ? 1 : m_protocol.GetStepStatus();
}

// Frames the passes with the start and the closing report. A pass that returns 0 leaves at once
// without that report, while a mismatch or an interrupt only ends the loop and is still reported.
int CVireoCtrl::RunVerifyPasses(PassBody pass) {
    if (!BeginOperation())
        return 0;
    if (IsStatusOk())
        for (const VerifyPass& each : VerifyPasses()) {
            // A mismatch is socket 0's code now: no pass runs after it.
            if (!IsStatusOk() || m_frame.WasInterrupted())
                break;
            if (!(this->*pass)(each))
                return 0;
        }
    return ReportDoneAndGetStatus() && m_protocol.BuildSocketReport(Report()) ? 1 : 0;
}

int CVireoCtrl::VerifyMemoryDevice() {
    m_frame.BeginBody();
    uint32_t start = 0, end = 0;
    // Asks for the first range just to learn whether there is one; the passes start their own walk
    // with first set to 1 again.
    if (!m_device.GetAddressRange(MA_PROGRAM_PASS, start, end, 1)) {
        MessageBoxId(IDS_CTRL_NOTHING_TO_VERIFY, MsgButtons::Ok, MsgIcon::Information);
        return 0;
    }
    if (!m_frame.GetTargetDocument() || !RunVerifyPasses(&CVireoCtrl::VerifyMemoryPass))
        return 0;
    // The checksum is shown only after a complete match, as it would otherwise describe data the
    // device does not hold.
    if (IsStatusOk() && !m_frame.WasInterrupted() && !ShowTakenChecksum())
        return 0;
    return m_frame.FinishBody(IsStatusOk());
}

// A device whose parameter 1 equals 1 is exempt from the count check. The error box is shown here,
// so the caller just returns 0.
bool CVireoCtrl::FuseCountMatches(const WindowFacts& facts) const {
    if (m_device.GetParam(1) == 1 || facts.fuseCount == m_device.GetDeviceInfo().Size)
        return true;
    ErrorBox(IDS_CTRL_FUSE_COUNT);
    return false;
}

int CVireoCtrl::VerifyFusePass(const VerifyPass& pass) { return VerifyFuseImage(pass, false); }

// Compares fuses either in the programmer, by sending it the mapped image, or here, by uploading
// the device and bringing both sides into one layout. Within the cycle the fuse count is not
// checked.
int CVireoCtrl::VerifyFuseImage(const VerifyPass& pass, bool inCycle) {
    Report()->AddLogId(pass.logId);
    if (!m_protocol.SetTransferKind(pass.kind))
        return 0;
    std::vector<uint8_t> window;
    WindowFacts facts;
    if (!TakeFuseWindow(window, &facts))
        return 0;
    if (!inCycle && !FuseCountMatches(facts))
        return 0;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    std::vector<uint8_t> image(kXformBufferSize);
    if (m_device.GetHwValue() & 1) {
        // The programmer compares the device with the buffer's fuses in its own order.
        const uint32_t length = m_device.GetSelectorParamA();
        if (!FuseDataFits(length) ||
            !m_xforms.GatherMap(window.data(), image.data(), kXformBufferSize))
            return 0;
        return CompareDownload(0, length,
                               [&](uint32_t offset, uint32_t) { return image.data() + offset; });
    }
    std::vector<uint8_t> raw;
    bool used = false;
    if (!UploadFuseImage(0, raw, used))
        return 0;
    if (!used)
        return 1;
    // Taken again after the upload: a take after a wait checks the window again.
    if (!TakeFuseWindow(window))
        return 0;
    std::vector<uint8_t> expected(kXformBufferSize);
    // The uploaded data and the buffer pass through different maps, and only their results can be
    // compared byte by byte.
    if (!m_xforms.ScatterMap(raw.data(), image.data(), kXformBufferSize) ||
        !m_xforms.GatherEMap(window.data(), expected.data(), kXformBufferSize, info.EMapNumber))
        return 0;
    // With 1003 mapped fuses and 64 E bits, whole is 125 + 8 = 133, and 3 fuses are left for byte
    // 133. That byte is read even when no fuses are left over, so the size check covers whole + 1.
    const uint32_t fuses = m_device.GetMappedFuseCount();
    const uint32_t whole = fuses / 8 + EBitsOfDevice(info.Code) / 8;
    if (!FuseDataFits(uint64_t{whole} + 1))
        return 0;
    // Starting at whole means that no full byte differs; it is also the right index if only the
    // leftover fuses do.
    uint32_t difference = whole;
    for (uint32_t i = 0; i < whole; ++i)
        if (image[i] != expected[i]) {
            difference = i;
            break;
        }
    // Keeps the low leftover bits: 3 fuses give 0x07, and 0 fuses give 0, so the last byte is then
    // ignored.
    const uint8_t rest = static_cast<uint8_t>((1u << (fuses % 8)) - 1);
    if (difference == whole && !((image[whole] ^ expected[whole]) & rest))
        return 1;
    return m_protocol.SetSocketResult(0, pass.failure, FusePosition(difference));
}

int CVireoCtrl::VerifyFuseDevice() {
    m_frame.BeginBody();
    if (!m_frame.GetTargetDocument() || !RunVerifyPasses(&CVireoCtrl::VerifyFusePass))
        return 0;
    if (IsStatusOk() && !m_frame.WasInterrupted() && !ShowFuseChecksum())
        return 0;
    return m_frame.FinishBody(IsStatusOk());
}

// Reports the checksum kept with the window, except for FORMAT_POF_7, where it is calculated over
// the whole window.
int CVireoCtrl::ShowFuseChecksum() {
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    uint16_t sum = facts.fuseChecksum;
    if (facts.format == FORMAT_POF_7) {
        std::vector<uint8_t> window(facts.windowSize);
        if (!m_frame.TakeBytes(0, facts.windowSize, window.data()) ||
            !m_xforms.CalcChecksum(window.data(), facts.windowSize, sum))
            return 0;
    }
    Report()->SetChecksum(sum, 4, 0);
    return 1;
}
