// The Garnet's Program command and its two cycles: a memory device is blank-checked, sent the
// file's bytes and confirmed by comparing the programmer's checksum over the device with the
// sum of the bytes sent; a file larger than the device may go into a set of devices, one
// after the other. A fuse device is blank-checked, sent its fuse image and read back.

#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "controllers/NeedBlankDlg.h"
#include "controllers/VireoCtrl.h"
#include "devices/XformTypes.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

constexpr uint32_t IDS_SET_OF_DEVICES = 800;
constexpr uint32_t IDS_NEXT_DEVICE = 801;
constexpr int kSocketChecksumMismatch = 154;

const FrameCommand kProgramCommand{CGarnetCtrl::OP_PROGRAM,
                                   IDS_TITLE_PROGRAM,
                                   FRAME_ONLINE_ONLY,
                                   true,
                                   PERMIT_WRITE,
                                   TARGET_WINDOW,
                                   CHECK_WIDTH | CHECK_SERIAL_WIDTH | CHECK_FORMAT |
                                       CHECK_SERIAL_NUMBER,
                                   true,
                                   true};

} // namespace

int CGarnetCtrl::ProgramDevice() {
    m_setMode = false;
    m_setDeclined = false;
    return m_frame.RunCommand(kProgramCommand);
}

bool CGarnetCtrl::Going() const { return IsStatusOk() && !m_frame.WasInterrupted(); }

// ---- Memory devices ------------------------------------------------------------------------

int CGarnetCtrl::ProgramMemoryDevice() {
    m_frame.BeginBody();
    // What the set's questions ask about is the window as it is taken now; every byte after
    // them comes from the same version, or none does.
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    const uint32_t hi = facts.high;
    const uint32_t size = m_device.GetDeviceInfo().Size;
    if (!m_setMode) {
        m_setFileOffset = 0;
        m_setDeviceCounter = 0;
        // A file larger than the device holds a byte at the device's size or above.
        if (!m_device.RefusesSetOfDevices() && size && hi >= size && !SerialNumberingActive() &&
            !m_setDeclined) {
            if (MessageBoxId(IDS_SET_OF_DEVICES, MsgButtons::YesNo, MsgIcon::Exclamation) == IDYES)
                m_setMode = true;
            else
                m_setDeclined = true;
        }
    }
    const uint32_t devices = CVireoCtrl::DevicesForFile(hi, size);
    if (m_setMode) {
        ++m_setDeviceCounter;
        Report()->SetDeviceText(Format("%d / %u", m_setDeviceCounter, devices));
    }
    if (!BlankCheckBeforeProgram() || !DownloadMemoryData())
        return 0;
    HostStatusRecord& status = m_protocol.Status();
    if (Going()) {
        const uint32_t sent = m_protocol.GetDownloadSum();
        // The record of the programming is kept while the read-back checksum uses it.
        MarkSocketOkIfIdle();
        m_protocol.SaveStatus();
        if (!ChecksumOverDevice())
            return 0;
        // A read-back broken off compares nothing.
        if (Going() && status.socketValues[0] != sent) {
            status.socketCodes[0] = kSocketChecksumMismatch;
            status.socketValues[0] = 0;
        }
    }
    if (!WriteSerialIfActive())
        return 0;
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    ReportSerialIfActive();
    if (IsStatusOk()) {
        const uint32_t checksum = status.socketValues[0];
        m_protocol.SetChecksum(checksum);
        Report()->SetChecksum(checksum, 4, 0);
        m_protocol.RestoreStatus();
    }
    const bool passed = Going() && !m_frame.TakeRefused();
    const int rule = m_frame.FinishBody(IsStatusOk());
    m_setFileOffset += size;
    m_frame.nextDevicePending = false;
    if (!passed) {
        m_setMode = false;
        return 1;
    }
    if (m_setMode) {
        if (m_setFileOffset <= hi) {
            const std::string question =
                LoadString(IDS_NEXT_DEVICE) + Format(": %d / %u", m_setDeviceCounter + 1, devices);
            if (MessageBoxText(question, MsgButtons::OkCancel, MsgIcon::Information) == IDOK)
                m_frame.nextDevicePending = true;
            return 0;
        }
        m_setMode = false;
    }
    return rule;
}

int CGarnetCtrl::DownloadMemoryData() {
    if (!Going())
        return 1;
    return DownloadRange(0, m_setFileOffset, m_device.GetDeviceInfo().Size);
}

int CGarnetCtrl::DownloadRange(uint32_t deviceAddress, uint32_t fileAddress, uint32_t count) {
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    const uint32_t chunk = std::max<uint32_t>(facts.windowSize, 1);
    std::vector<uint8_t> bytes(std::min(chunk, count));
    // Undefined file bytes go as their fill value.
    return DownloadBytes(
        deviceAddress, count, chunk, [&](uint32_t offset, uint32_t n) -> const uint8_t* {
            return m_frame.TakeBytes(fileAddress + offset, n, bytes.data()) ? bytes.data()
                                                                            : nullptr;
        });
}

int CGarnetCtrl::DownloadBytes(uint32_t deviceAddress, uint32_t count, uint32_t chunk,
                               const BlockSource& block) {
    int result = XFER_OK;
    if (!m_protocol.StartDownload(deviceAddress, count, result, true))
        return 0;
    for (uint32_t done = 0; done < count && result == XFER_OK;) {
        const uint32_t n = std::min(count - done, chunk);
        if (!m_protocol.SendData(block(done, n), n, Report(), result, true))
            return 0;
        done += n;
    }
    // An early reply or the user's abort leaves the end command unsent.
    if (result == XFER_OK && !m_protocol.EndDownload(result, true))
        return 0;
    // A reply the download cannot take (a refusal by a letter it has no meaning for) stops
    // the body with its message instead of passing for a download that never took place.
    if (result == XFER_INVALID)
        return m_frame.CheckTransferResult(result);
    m_frame.NoteTransferResult(result);
    return 1;
}

bool CGarnetCtrl::IsBlankCheckWanted() const {
    return !m_device.SkipsBlankCheck() && m_settings.IsBlankCheckEnabled();
}

int CGarnetCtrl::AskForBlankDevice() {
    CNeedBlankDlg dialog;
    const int answer = dialog.DoModal();
    if (dialog.IsAborted() || answer == CNeedBlankDlg::RESULT_ABORT) {
        m_frame.DeclinedByOperator();
        return 0;
    }
    return answer == CNeedBlankDlg::RESULT_IGNORE ? 1 : -1;
}

int CGarnetCtrl::BlankCheckBeforeProgram() {
    if (!IsBlankCheckWanted())
        return 1;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    HostStatusRecord& status = m_protocol.Status();
    for (;;) {
        // A check broken off, or a stop that came while the question was up, ends the cycle
        // as aborted, with no question.
        if (m_frame.WasInterrupted())
            return 1;
        if (IsStatusOk()) {
            if (!m_protocol.BlankCheckRange(Report(), info.BottomAddress, info.Size))
                return 0;
            if (IsStatusOk() || m_frame.WasInterrupted())
                return 1;
        }
        const int answer = AskForBlankDevice();
        if (answer == 0)
            return 0;
        // The socket is idle again; a refusal of the whole programmer stays.
        status.socketCodes[0] = SRC_NONE;
        status.socketValues[0] = 0;
        if (answer == 1)
            return 1;
    }
}

// ---- Fuse devices --------------------------------------------------------------------------

int CGarnetCtrl::ProgramFuseDevice() {
    m_frame.BeginBody();
    // The selector has shown why it would stop; programming goes on with what the model
    // holds.
    m_xforms.RunSelector();
    if (!BlankCheckFuseBeforeProgram() || !DownloadFuseData() || !VerifyFuseData())
        return 0;
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    WindowFacts facts;
    if (IsStatusOk() && !m_frame.WasInterrupted() && m_frame.TakeFacts(facts))
        Report()->SetChecksum(facts.fuseChecksum, 4, 0);
    // A script's unattended run closes the report of a device that passed, as every other
    // body does.
    return m_frame.FinishBody(IsStatusOk());
}

int CGarnetCtrl::ReadFuseBlankState(bool& notBlank) {
    notBlank = false;
    std::vector<uint8_t> raw;
    bool used = false;
    if (!UploadFuseImage(IDS_STEP_BLANKCHECK, raw, used))
        return 0;
    if (!used)
        return 1;
    // The fuses in the programmer's order mapped to the device's, without the E map.
    std::vector<uint8_t> mapped(kXformBufferSize);
    if (!m_xforms.ScatterMap(raw.data(), mapped.data(), kXformBufferSize))
        return 0;
    uint32_t position = 0;
    notBlank = FuseImageNotBlank(mapped.data(), position) != 0;
    return 1;
}

int CGarnetCtrl::BlankCheckFuseBeforeProgram() {
    if (!IsBlankCheckWanted())
        return 1;
    for (;;) {
        if (m_frame.WasInterrupted())
            return 1;
        bool notBlank = false;
        if (!ReadFuseBlankState(notBlank))
            return 0;
        if (!notBlank || !Going())
            return 1;
        const int answer = AskForBlankDevice();
        if (answer >= 0)
            return answer;
    }
}

int CGarnetCtrl::DownloadFuseData() {
    if (!Going())
        return 1;
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    if (facts.fuseCount != m_device.GetDeviceInfo().Size) {
        ErrorBox(IDS_CTRL_FUSE_COUNT);
        return 0;
    }
    std::vector<uint8_t> window;
    if (!TakeFuseWindow(window))
        return 0;
    const uint32_t length = m_device.GetSelectorParamA();
    if (!FuseDataFits(length))
        return 0;
    std::vector<uint8_t> mapped(kXformBufferSize), image(kXformBufferSize);
    if (!m_xforms.GatherEMap(window.data(), mapped.data(), kXformBufferSize,
                             m_device.GetDeviceInfo().EMapNumber) ||
        !m_xforms.GatherMap(mapped.data(), image.data(), kXformBufferSize))
        return 0;
    return DownloadBytes(0, length, length,
                         [&](uint32_t offset, uint32_t) { return image.data() + offset; });
}

int CGarnetCtrl::VerifyFuseData() {
    if (!Going())
        return 1;
    return CompareFuseImage();
}
