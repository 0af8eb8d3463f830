// The Vireo's programming cycles. A memory device: erase, blank check (with the questions
// that let the user change the device, erase it once more or program it anyway), download,
// verify, the special-function and serial-number steps, then the checksum; a file larger than
// the device goes into a set of devices, one after the other. A fuse device: blank check
// (the Need Blank Device dialog), download of the mapped fuse data, verify, the checksum.

#include "controllers/ControllerMessages.h"
#include "controllers/NeedBlankDlg.h"
#include "controllers/VireoCtrl.h"
#include "devices/XformTypes.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr int kSocketNotBlank = 134;
constexpr int kSocketLocked = 150;
} // namespace

bool CVireoCtrl::IsBlankCheckWanted() const {
    return !m_device.SkipsBlankCheck() && m_settings.IsBlankCheckEnabled();
}

bool CVireoCtrl::IsVerifyWanted() const { return m_settings.IsVerifyEnabled(); }

int CVireoCtrl::DoProgram() {
    // Devices programmed from JAM/STAPL files are programmed by their player.
    if (!m_device.IsJam())
        return CHostProgrammerCtrl::DoProgram();
    SetReportOperation(ROP_PROGRAM);
    return PlayJamProgram();
}

// ---- Transfers -----------------------------------------------------------------------------

int CVireoCtrl::ProgramDownload(uint32_t address, uint32_t count, const BlockSource& block) {
    // The first block is taken before the download opens: a take that is refused (the file
    // changed since the run took it) tells the programmer nothing.
    const uint8_t* data = count ? block(0, std::min(count, kMemoryChunk)) : nullptr;
    if (count && !data)
        return 0;
    int result = XFER_OK;
    if (!m_protocol.StartDownload(address, count, result, false) ||
        !m_frame.CheckProgramTransferResult(result))
        return 0;
    // A result the check lets the body go on from ends this download: the device failed, and
    // its socket code says so.
    for (uint32_t done = 0; result == XFER_OK && done < count;) {
        const uint32_t n = std::min(count - done, kMemoryChunk);
        if (done > 0)
            data = block(done, n);
        if (!m_protocol.SendData(data, n, Report(), result, false) ||
            !m_frame.CheckProgramTransferResult(result))
            return 0;
        done += n;
    }
    if (result == XFER_OK &&
        (!m_protocol.EndDownload(result, false) || !m_frame.CheckProgramTransferResult(result)))
        return 0;
    return 1;
}

int CVireoCtrl::ProgramRange(uint32_t address, uint32_t count, const BlockSource& block) {
    do {
        if (!ProgramDownload(address, count, block) || !m_protocol.GetStepStatus())
            return 0;
    } while (m_protocol.Status().socketCodes[0] == kSocketSendAgain && !m_frame.WasInterrupted());
    return 1;
}

// ---- Set of devices ------------------------------------------------------------------------

uint32_t CVireoCtrl::DevicesForFile(uint32_t highAddress, uint32_t deviceSize) {
    if (deviceSize == 0)
        return 1;
    // The file's bytes are those from 0 up to and including its highest address.
    return static_cast<uint32_t>((uint64_t{highAddress} + deviceSize) / deviceSize);
}

void CVireoCtrl::OfferSetOfDevices(uint32_t highAddress) {
    // A file that carries the device's special data beyond its memory is still one device.
    if (m_device.RefusesSetOfDevices() || highAddress <= m_device.GetImageEnd() ||
        m_serial.IsActive() || m_setDeclined)
        return;
    if (MessageBoxId(IDS_CTRL_SET_OF_DEVICES, MsgButtons::YesNo, MsgIcon::Exclamation) == IDYES)
        m_setMode = true;
    else
        m_setDeclined = true;
}

int CVireoCtrl::EndOfSetDevice(uint32_t highAddress, int result) {
    const uint32_t size = m_device.GetDeviceInfo().Size;
    m_setOffset += size;
    m_frame.nextDevicePending = false;
    if (!IsStatusOk() || m_frame.WasInterrupted() || m_frame.TakeRefused()) {
        m_setMode = false;
        return result;
    }
    if (!m_setMode)
        return result;
    if (m_setOffset > highAddress) {
        m_setMode = false;
        return result;
    }
    const std::string question =
        LoadString(IDS_CTRL_NEXT_DEVICE) +
        Format(": %u / %u", m_setDeviceNumber + 1, DevicesForFile(highAddress, size));
    if (MessageBoxText(question, MsgButtons::OkCancel, MsgIcon::Information) == IDOK)
        m_frame.nextDevicePending = true;
    // Either way the report closes: the next device has a report of its own.
    return 0;
}

// ---- Memory devices ------------------------------------------------------------------------

int CVireoCtrl::ProgramMemoryDevice() {
    m_frame.BeginBody();
    uint32_t start = 0, end = 0;
    if (!m_device.GetAddressRange(MA_PROGRAM_PASS, start, end, 1)) {
        MessageBoxId(IDS_CTRL_NOTHING_TO_PROGRAM, MsgButtons::Ok, MsgIcon::Information);
        return 0;
    }
    // A device whose cycle stops before its end ends the set: the next Program starts afresh.
    struct SetEndsUnlessReached {
        bool& setMode;
        bool reached = false;
        ~SetEndsUnlessReached() {
            if (!reached)
                setMode = false;
        }
    } set{m_setMode};
    // What the set's questions ask about is the window as it is taken now; every byte after
    // them comes from the same version, or none does.
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    const uint32_t high = facts.rangeValid ? facts.high : 0;
    if (!m_setMode) {
        m_setOffset = 0;
        m_setDeviceNumber = 0;
        OfferSetOfDevices(high);
    }
    if (m_setMode) {
        ++m_setDeviceNumber;
        Report()->SetDeviceText(Format("%u / %u", m_setDeviceNumber,
                                       DevicesForFile(high, m_device.GetDeviceInfo().Size)));
    }
    if (!BeginOperation())
        return 0;
    if (IsStatusOk()) {
        using Step = int (CVireoCtrl::*)();
        static constexpr Step kSteps[] = {
            &CVireoCtrl::DoPreProgSpecials,       &CVireoCtrl::EraseBeforeProgram,
            &CVireoCtrl::BlankCheckBeforeProgram, &CVireoCtrl::ClearSpecialEnables,
            &CVireoCtrl::DownloadMemoryData,      &CVireoCtrl::VerifyMemoryData,
            &CVireoCtrl::WriteSerialIfActive,     &CVireoCtrl::SendSpecialEnables,
            &CVireoCtrl::DoAutoSpecials,
        };
        // An abort or a refusal ends the cycle, also one that came while a question was up
        // before it began; the report says why.
        for (Step step : kSteps) {
            if (m_frame.WasInterrupted())
                break;
            if (!(this->*step)())
                return 0;
        }
        if (!ReportSocketDone())
            return 0;
    }
    if (!m_protocol.GetStatus() || !m_protocol.BuildSocketReport(Report()) ||
        !ReportSerialIfActive())
        return 0;
    if (IsStatusOk() && !m_frame.WasInterrupted() &&
        !ShowTakenChecksum(static_cast<uint32_t>(m_setOffset)))
        return 0;
    set.reached = true;
    return EndOfSetDevice(high, m_frame.FinishBody(IsStatusOk()));
}

int CVireoCtrl::EraseBeforeProgram() {
    if (!m_device.ErasesBeforeProgram() || !IsStatusOk())
        return 1;
    return m_protocol.SetSocketResult(0, SRC_NONE, 0) && m_protocol.SetTransferKind(0) &&
                   m_protocol.RunEraseXE(Report()) && m_protocol.GetStepStatus()
               ? 1
               : 0;
}

int CVireoCtrl::BlankCheckBeforeProgram() {
    if (!IsBlankCheckWanted())
        return 1;
    bool eraseTried = false;
    for (;;) {
        // A stop that came while a question was up starts no other check.
        if (m_frame.WasInterrupted())
            return 1;
        if (IsStatusOk() && !RunProgrammerStep(&CHostProt::RunBlankCheckXB))
            return 0;
        if (!m_protocol.GetStepStatus())
            return 0;
        // A blank check broken off says nothing of the device: the cycle ends as aborted,
        // without a question.
        if (IsStatusOk() || m_frame.WasInterrupted())
            return 1;
        const int code = m_protocol.Status().socketCodes[0];
        if (code == SRC_EMPTY) {
            // Outside a set the programmer reports the empty socket when it programs.
            if (!m_setMode)
                return 1;
            if (MessageBoxId(IDS_CTRL_SOCKET_EMPTY_RETRY, MsgButtons::RetryCancel,
                             MsgIcon::Information) != IDRETRY) {
                m_frame.DeclinedByOperator();
                return 0;
            }
        } else if ((code == kSocketNotBlank || code == kSocketLocked) && m_device.IsErasable() &&
                   !eraseTried) {
            if (!m_protocol.SetSocketResult(0, SRC_NONE, 0) || !m_protocol.SetTransferKind(0) ||
                !m_protocol.RunEraseXE(Report()) || !m_protocol.GetStepStatus())
                return 0;
            eraseTried = true;
        } else {
            const int answer = MessageBoxId(IDS_CTRL_NOT_BLANK_RETRY, MsgButtons::AbortRetryIgnore,
                                            MsgIcon::Information);
            if (answer == IDIGNORE)
                return m_protocol.SetSocketResult(0, SRC_NONE, 0);
            if (answer != IDRETRY) {
                m_frame.DeclinedByOperator();
                return 0;
            }
            eraseTried = false;
        }
        if (!BeginOperation())
            return 0;
    }
}

int CVireoCtrl::DownloadMemoryData() {
    if (!IsStatusOk())
        return 1;
    if (!m_protocol.SetTransferKind(0))
        return 0;
    // The ranges first: the map's cursor is shared, and the download must not lose its place.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint32_t start = 0, end = 0;
    for (int first = 1; m_device.GetAddressRange(MA_PROGRAM_PASS, start, end, first); first = 0)
        ranges.emplace_back(start, end);
    const uint32_t offset = static_cast<uint32_t>(m_setOffset);
    std::vector<uint8_t> chunk(kMemoryChunk);
    for (const auto& [from, to] : ranges) {
        // Captured by value: clang before 16 cannot capture a structured binding.
        auto block = [&, from = from](uint32_t at, uint32_t n) -> const uint8_t* {
            return m_frame.TakeBytes(from + offset + at, n, chunk.data()) ? chunk.data() : nullptr;
        };
        if (!ProgramRange(from, to - from + 1, block))
            return 0;
        if (m_frame.WasInterrupted())
            break;
    }
    return 1;
}

int CVireoCtrl::VerifyMemoryData() {
    if (!IsStatusOk() || !IsVerifyWanted() || m_device.SkipsVerifyPass())
        return 1;
    for (const VerifyPass& pass : VerifyPasses()) {
        if (!IsStatusOk() || m_frame.WasInterrupted())
            break;
        if (!VerifyMemoryRanges(pass, static_cast<uint32_t>(m_setOffset), true))
            return 0;
    }
    return 1;
}

// ---- Fuse devices --------------------------------------------------------------------------

int CVireoCtrl::ProgramFuseDevice() {
    m_frame.BeginBody();
    if (!m_frame.GetTargetDocument() || !BeginOperation())
        return 0;
    // Each step works on the device only while the status is good.
    using Step = int (CVireoCtrl::*)();
    static constexpr Step kSteps[] = {
        &CVireoCtrl::BlankCheckFuseBeforeProgram,
        &CVireoCtrl::DoPreProgSpecials,
        &CVireoCtrl::ClearSpecialEnables,
        &CVireoCtrl::DownloadFuseData,
        &CVireoCtrl::VerifyFuseData,
        &CVireoCtrl::SendSpecialEnables,
        &CVireoCtrl::DoAutoSpecials,
    };
    for (Step step : kSteps) {
        if (m_frame.WasInterrupted())
            break;
        if (!(this->*step)())
            return 0;
    }
    if (!ReportDoneAndGetStatus() || !m_protocol.BuildSocketReport(Report()))
        return 0;
    if (IsStatusOk() && !m_frame.WasInterrupted() && !ShowFuseChecksum())
        return 0;
    return m_frame.FinishBody(IsStatusOk());
}

int CVireoCtrl::BlankCheckFuseBeforeProgram() {
    if (!IsBlankCheckWanted())
        return 1;
    for (;;) {
        bool notBlank = false;
        if (m_frame.WasInterrupted())
            return 1;
        if (!ReadFuseBlankState(notBlank) || !m_protocol.GetStepStatus())
            return 0;
        if (!notBlank || m_frame.WasInterrupted())
            return 1;
        CNeedBlankDlg dialog;
        const int answer = dialog.DoModal();
        if (answer == CNeedBlankDlg::RESULT_IGNORE)
            return 1;
        if (answer != CNeedBlankDlg::RESULT_OK || dialog.IsAborted()) {
            m_frame.DeclinedByOperator();
            return 0;
        }
        if (!BeginOperation())
            return 0;
    }
}

int CVireoCtrl::DownloadFuseData() {
    if (!IsStatusOk())
        return 1;
    std::vector<uint8_t> window;
    WindowFacts facts;
    if (!TakeFuseWindow(window, &facts) || !FuseCountMatches(facts) ||
        !m_protocol.SetTransferKind(0))
        return 0;
    // The buffer's fuse map in the programmer's order: through the E map, then the transform.
    std::vector<uint8_t> mapped(kXformBufferSize), image(kXformBufferSize);
    const uint32_t length = m_device.GetSelectorParamA();
    if (!FuseDataFits(length) ||
        !m_xforms.GatherEMap(window.data(), mapped.data(), kXformBufferSize,
                             m_device.GetDeviceInfo().EMapNumber) ||
        !m_xforms.GatherMap(mapped.data(), image.data(), kXformBufferSize))
        return 0;
    return ProgramRange(0, length, [&](uint32_t at, uint32_t) { return image.data() + at; });
}

int CVireoCtrl::VerifyFuseData() {
    if (!IsStatusOk() || !IsVerifyWanted())
        return 1;
    for (const VerifyPass& pass : VerifyPasses()) {
        if (!IsStatusOk() || m_frame.WasInterrupted())
            break;
        if (!VerifyFuseImage(pass, true))
            return 0;
    }
    return 1;
}
