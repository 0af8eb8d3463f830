// Block transfers: downloads ("FP", "FXP") and uploads ("FR", "FXR") with their checksums.

#include "link/HexFields.h"
#include "link/HostProt.h"
#include "link/HostReport.h"
#include "link/LinkMessages.h"
#include "link/LinkTimeout.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/StopRequest.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cctype>

namespace {
// The longest DrainInput reads, and the silence that ends it sooner once the program is
// terminating.
constexpr uint32_t kDrainMs = 2000;
constexpr uint32_t kQuietWhenEndingMs = 100;

// Adds the four bytes without cutting the sum: 0x00012345 gives 0x45 + 0x23 + 0x01 = 0x69.
// EndDownload reduces the total to eight bits.
uint32_t ByteSum(uint32_t value) {
    return (value & 0xFF) + ((value >> 8) & 0xFF) + ((value >> 16) & 0xFF) + (value >> 24);
}
} // namespace

// Sets the size that several Upload calls share, so progress runs over all of them instead of
// starting again with each block.
void CHostProt::InitTransfer(uint32_t total) {
    m_uploadTotal = total;
    m_uploadDone = 0;
}

// m_linkLost must be set before this call: it decides between the fatal message and the one that
// names the failed step.
void CHostProt::TransferFailure(const std::string& text) {
    if (m_linkLost)
        LinkFailure(IDS_FATAL_COMMS);
    else
        LinkFailure(IDS_COMMS_FAILURE_IN, text);
}

// The product is formed in 64 bits, as a large 32-bit count times 100 would overflow. 150 of 400
// gives 37; a count beyond the total stays at 100, and a total of 0 shows nothing.
void CHostProt::SetTransferProgress(IHostReport* report, uint64_t done, uint64_t total) {
    if (report && total > 0)
        report->SetProgress(static_cast<int>(std::min<uint64_t>(done * 100 / total, 100)));
}

// The report must not be null; SendData checks it before the call.
void CHostProt::ShowDownloadStep(IHostReport* report) {
    switch (m_transferKind) {
    case 16: report->AddLogId(1111); break;
    case 17: report->AddLogId(1107); break;
    case 19: report->AddLogId(1108); break;
    case 48: report->AddLogId(IDS_STEP_DOWNLOADING); break;
    default: report->AddLogId(1104); break;
    }
}

// Touches socket 0 alone. The refusals of short-form transfers are recorded this way, so that a
// socket report can be built without asking for a status line.
void CHostProt::SetFillStatus(int status, int code, uint32_t value) {
    m_status.statusCode = status;
    m_status.socketCodes[0] = code;
    m_status.socketValues[0] = value;
}

// Reads one reply line and turns it into an XFER_ result. No line at all sets m_linkLost, while an
// unreadable line gives the same XFER_INVALID without it, which is how TransferFailure picks its
// message. Only the short form writes into the status record.
int CHostProt::ReadTransferReply(bool shortForm) {
    std::string line;
    if (m_port->ReadLine(line, kReplyLineLimit) != 1) {
        // Given up on Abort or a signal while the programmer still works through the data:
        // the next command resets it, which stops it.
        if (m_port->WasStopped())
            return XFER_ABORTED;
        m_linkLost = true;
        return XFER_INVALID;
    }
    if (!shortForm)
        EventLog().Write(line, LOG_CONTINUE_TRIMMED);
    if (line.empty() || (line[0] != 'Y' && line[0] != 'N'))
        return XFER_INVALID;
    if (line[0] == 'Y')
        return XFER_OK;
    // "NQ" has no case of its own and becomes a refusal, while "N" alone or "N5" is an invalid
    // reply.
    const char letter = line.size() > 1 ? line[1] : 0;
    if (letter == 'P') {
        // The failing address follows "NP" as hex digits: "NP0001F000" gives 0x1F000. A reply
        // whose address cannot be read is invalid, not a programming failure.
        size_t pos = 2;
        uint32_t address = 0;
        if (!ScanHex(line, pos, 8, address))
            return XFER_INVALID;
        if (shortForm) {
            m_status.socketCodes[0] = SRC_PROGRAM_FAIL;
            m_status.socketValues[0] = address;
        }
        return XFER_PROGRAM_FAIL;
    }
    // Any other letter is still the programmer's refusal, not a fault of the link.
    const int other =
        std::isupper(static_cast<unsigned char>(letter)) ? XFER_REFUSED : XFER_INVALID;
    // 'J', 'M' and 'X' have no result of their own here and end as XFER_REFUSED; the long form
    // below tells them apart.
    if (shortForm) {
        switch (letter) {
        case 'D': SetFillStatus(HSC_DEVICE_ERROR, SRC_DEVICE_ERROR, 0); return XFER_DEVICE_ERROR;
        case 'I': SetFillStatus(HSC_NO_DEVICE, SRC_EMPTY, 0); return XFER_DEVICE_ABSENT;
        case 'T': SetFillStatus(HSC_NO_TYPE, SRC_NONE, 0); return XFER_TYPE_NOT_SET;
        // The file checksum: the bytes reached the programmer other than they were sent, a
        // fault of the link.
        case 'W': return XFER_INVALID;
        default:
            // Recorded as the others are: the body reads the device's result from the record.
            if (other == XFER_REFUSED) {
                // The status code is left alone; only the result of socket 0 changes.
                m_status.socketCodes[0] = SRC_REFUSED;
                m_status.socketValues[0] = 0;
            }
            return other;
        }
    }
    switch (letter) {
    case 'D': return XFER_DEVICE_ERROR;
    case 'I': return XFER_DEVICE_ABSENT;
    case 'J': return XFER_REFUSED_J;
    case 'M': return XFER_REFUSED_M;
    case 'T': return XFER_TYPE_NOT_SET;
    case 'W': return XFER_REFUSED_W;
    case 'X': return XFER_REFUSED_X;
    default: return other;
    }
}

// For a programmer that starts to answer while data is still going out. The reply is read before
// the line end is sent, and the download is closed whatever the result, so EndDownload sends no
// checksum for it.
int CHostProt::ReadEarlyReply(bool shortForm) {
    const int result = ReadTransferReply(shortForm);
    m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
    m_downloadOpen = 0;
    return result;
}

// Opens a download that SendData continues and EndDownload closes. A return of 0 is a link
// failure; 1 means the call ran its course, yet result may still hold a refusal or XFER_ABORTED,
// so both have to be checked.
int CHostProt::StartDownload(uint32_t address, uint32_t count, int& result, bool shortForm) {
    NoteDeviceStep();
    // Total and sent run across all SendData calls of this download, for the progress and to find
    // the last block.
    m_downloadTotal = count;
    m_downloadSent = 0;
    m_downloadDataOut = false;
    m_downloadDataSum = 0;
    m_linkLost = false;
    result = XFER_OK;
    if (StopRefuses(shortForm ? "FP" : "FXP")) {
        result = XFER_ABORTED;
        return 1;
    }
    if (Demo())
        return 1;
    if (!HavePort())
        return 0;
    // A held link is only logged here; no failure message is raised.
    if (m_port->IsHeld()) {
        EventLog().Write(std::string("Not sent, the link is lost: ") + (shortForm ? "FP" : "FXP"),
                         LOG_LINE);
        result = XFER_INVALID;
        return 0;
    }
    if (shortForm && (count > 0xFFFFFF || address > 0xFFFFFF)) {
        // The short header has no room for it; cutting the fields would put data elsewhere.
        result = XFER_INVALID;
        TransferFailure("Start F(X)P");
        return 0;
    }
    // Stays on while the data goes out. EndDownload turns it off, or the failure exit below does.
    m_port->SetBackgroundReading(1);
    // The checksum starts with the header's numbers, not its letters; the 4 is the sum of the long
    // header's two fixed bytes, 0 and 4. A long header with count 0x100 and address 0x2000 gives
    // 0x01 + 0x20 + 4 = 0x25.
    m_downloadChecksum = ByteSum(count) + ByteSum(address) + (shortForm ? 0 : 4);
    const std::string header = shortForm
                                   ? Format("FP%06X%06X", count & 0xFFFFFF, address & 0xFFFFFF)
                                   : Format("FXP%02X%02X%08X%08X", 0, 4, count, address);
    EventLog().Write(header, LOG_LINE);
    // The header goes out without a line end, because the data continues the same line. The
    // carriage return comes with the checksum in EndDownload.
    const int sent = m_port->PrepareCommand() ? m_port->PutS(header) : kPutFailed;
    if (sent == kPutPeerTalking) {
        // The programmer answered while the header went out: the download is not opened.
        result = ReadEarlyReply(shortForm);
    } else if (sent != kPutOk) {
        m_linkLost = true;
        result = XFER_INVALID;
    } else {
        m_downloadOpen = 1;
    }
    // Covers a header that could not be sent as well as an early answer that made no sense. An
    // early refusal is not a failure and returns 1 with its result.
    if (result == XFER_INVALID) {
        TransferFailure("Start F(X)P");
        m_port->SetBackgroundReading(0);
        return 0;
    }
    // The header is already counted in m_downloadChecksum, so the port's own sum has to start
    // again with the first data byte.
    m_port->ClearChecksum();
    return 1;
}

// Sends one piece of the opened download and may be called repeatedly. It returns 0 on failure,
// XFER_ABORTED when the user or a signal stopped it, and otherwise 1 with the programmer's answer
// in result.
int CHostProt::SendData(const uint8_t* data, uint32_t count, IHostReport* report, int& result,
                        bool shortForm) {
    // Null data is the caller's way to abandon the download: an open one is broken off and the
    // call returns 0.
    if (!data) {
        if (!Demo() && HavePort() && m_downloadOpen)
            m_port->BreakOff();
        m_downloadOpen = 0;
        result = XFER_INVALID;
        return 0;
    }
    // Summed before anything is sent, so the whole piece counts in demo mode too, and also when
    // sending stops halfway.
    for (uint32_t i = 0; i < count; ++i)
        m_downloadDataSum += data[i];
    if (report) {
        ShowDownloadStep(report);
        SetTransferProgress(report, m_downloadSent, m_downloadTotal);
    }
    result = XFER_OK;
    if (Demo())
        return 1;
    if (!HavePort())
        return 0;
    m_linkLost = false;
    // The programmer answered before the end: the download stops here.
    auto answered = [&] {
        // Reads the waiting answer and closes the download. A line end goes out only after an
        // answer other than XFER_OK.
        result = ReadTransferReply(shortForm);
        if (result != XFER_OK)
            m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
        m_downloadOpen = 0;
        if (m_linkLost) {
            LinkFailure(IDS_FATAL_COMMS);
            return 0;
        }
        return 1;
    };
    // A programmer that refused the header has answered already: none of the data goes out.
    if (m_downloadOpen && !m_downloadDataOut && m_port->IsC())
        return answered();
    uint32_t done = 0;
    while (done < count) {
        uint32_t n = std::min(count - done, kMaxBlock);
        // Set before the first byte leaves, so the check for a refused header is made only ahead
        // of the first block.
        m_downloadDataOut = true;
        const int sent = m_port->PutBuf(data + done, n);
        if (sent == kBufFailed) {
            TransferFailure("F(X)P");
            return 0;
        }
        if (sent == kBufPeerTalking) {
            result = ReadEarlyReply(shortForm);
            if (result == XFER_INVALID) {
                TransferFailure("F(X)P");
                return 0;
            }
            return 1;
        }
        done += n;
        m_downloadSent += n;
        SetTransferProgress(report, m_downloadSent, m_downloadTotal);
        // Pumping lets a press of Abort arrive before the test that follows.
        PumpMessages();
        // The report's Abort, or a signal: no more data goes.
        if ((report && report->IsAborted()) || StopRequested()) {
            // The programmer answers once it has programmed what it holds; a programmer far
            // behind is reset by the next command instead of waited for.
            m_port->BreakOff();
            m_downloadOpen = 0;
            result = XFER_ABORTED;
            return XFER_ABORTED;
        }
        if (m_port->IsC())
            return answered();
    }
    m_port->PutCFlush();
    // Compared with the total of the whole download, so the step completes with the last piece and
    // not with each one.
    if (m_downloadSent >= m_downloadTotal)
        CompleteStep(report);
    return 1;
}

// Sends the checksum and reads the final answer. If the download was already closed by an early
// answer or a stop, nothing is sent and result is XFER_OK, so the caller must keep the result of
// the earlier call.
int CHostProt::EndDownload(int& result, bool shortForm) {
    result = XFER_OK;
    if (Demo())
        return 1;
    if (!HavePort())
        return 0;
    m_linkLost = false;
    m_port->SetBackgroundReading(0);
    if (m_downloadOpen) {
        m_downloadOpen = 0;
        // Header sum plus data sum, cut to eight bits: 0x25 + 0x1F0 = 0x215 goes out as "15" and a
        // carriage return.
        const uint32_t sum = m_downloadChecksum + m_port->GetChecksum();
        const int sent = m_port->PutS(Format("%02X\r", sum & 0xFF));
        if (sent == kPutFailed) {
            m_linkLost = true;
            result = XFER_INVALID;
        } else {
            result = ReadTransferReply(shortForm);
            // The programmer began its answer before the checksum was through, so a line end
            // follows once the reply has been read.
            if (sent == kPutPeerTalking)
                m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
        }
    }
    if (result == XFER_INVALID) {
        TransferFailure("End FXP");
        return 0;
    }
    return 1;
}

// Discards input for the full kDrainMs even when the line is quiet; only a terminating program
// leaves sooner. Messages are pumped meanwhile, and it sleeps only when there was neither a byte
// nor a message.
void CHostProt::DrainInput() {
    if (!m_port)
        return;
    IClock& clock = Clock();
    const uint64_t start = clock.NowMs();
    uint64_t lastByte = start;
    while (clock.NowMs() - start < kDrainMs) {
        const bool got = m_port->GetC() >= 0;
        if (got)
            lastByte = clock.NowMs();
        // The program ends: once the programmer has fallen quiet nothing more is waited for;
        // a late byte is dropped before the next command.
        if (TerminationRequested() && clock.NowMs() - lastByte >= kQuietWhenEndingMs)
            return;
        const bool pumped = PumpMessages();
        if (!got && !pumped)
            clock.SleepMs(1);
    }
}

// Requests a block, reads it into buffer, which must hold count bytes, and checks its checksum. It
// returns 0 for a link or checksum failure; 1 means result tells the outcome, which may be a
// refusal or an abort. fillStatus also records the refusals 'D', 'I' and 'T' in the status record.
int CHostProt::Upload(uint32_t address, uint32_t count, uint8_t* buffer, IHostReport* report,
                      int& result, bool shortAllowed, bool fillStatus) {
    NoteDeviceStep();
    // Without an InitTransfer total, this block alone is the whole for the progress.
    if (m_uploadTotal == 0)
        m_uploadTotal = count;
    result = XFER_OK;
    m_linkLost = false;
    if (StopRefuses(shortAllowed ? "FR" : "FXR")) {
        result = XFER_ABORTED;
        return 1;
    }
    if (Demo()) {
        // Every block holds 0, 1, 2 ... from its start, the whole count of them.
        for (uint32_t offset = 0; offset < count; offset += kMaxBlock) {
            const uint32_t n = std::min(count - offset, kMaxBlock);
            for (uint32_t i = 0; i < n; ++i)
                buffer[offset + i] = static_cast<uint8_t>(i);
            if (report) {
                SetTransferProgress(report, m_uploadDone, m_uploadTotal);
                // A full block is added even for a short last one, so the count may pass the
                // total; the progress is clamped.
                m_uploadDone += kMaxBlock;
                if (m_uploadDone >= m_uploadTotal)
                    CompleteStep(report);
            }
        }
        return 1;
    }
    if (!HavePort())
        return 0;
    // The sum is formed in 64 bits so it cannot wrap. Address 0xFFFF00 with count 0x100 reaches
    // 0x1000000 and takes the long form.
    const bool shortForm = shortAllowed && uint64_t(address) + count <= 0xFFFFFF;
    const std::string request = shortForm ? Format("FR%06X%06X", count, address)
                                          : Format("FXR%02X%02X%08X%08X", 0, 4, count, address);
    EventLog().Write(request, LOG_TRIMMED);
    const int sent = m_port->PrepareCommand() ? m_port->PutS(request + "\r") : kPutFailed;
    if (sent == kPutFailed) {
        LinkFailure(IDS_FATAL_COMMS);
        return 0;
    }
    // Whatever the programmer still sends belongs to this upload: the next command has to
    // bring the link back in step first.
    auto linkLost = [this, &result] {
        if (m_port->WasStopped()) {
            // Given up on Abort or a signal: the rest of the upload is not wanted, and what is
            // still on its way goes with the next command's resynchronisation.
            m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
            result = XFER_ABORTED;
            return 1;
        }
        // No line end is sent here; the link is only marked as out of step for the next command.
        m_port->LoseStep();
        LinkFailure(IDS_FATAL_COMMS);
        return 0;
    };
    // The input is drained before the message, so the rest of a bad block is not taken for the
    // answer to the next command.
    auto fail = [&] {
        DrainInput();
        LinkFailure(IDS_COMMS_FAILURE_IN, request);
        return 0;
    };
    bool lost = false;
    const int first = WaitByte(false, lost);
    if (lost)
        return linkLost();
    if (first == 'N') {
        std::string rest;
        // The 'N' has been read already, so one character less is allowed for the rest.
        if (m_port->ReadLine(rest, kReplyLineLimit - 1) != 1)
            return linkLost();
        EventLog().Write(rest, LOG_TRIMMED);
        const char letter = rest.empty() ? 0 : rest[0];
        switch (letter) {
        case 'D':
            result = XFER_DEVICE_ERROR;
            if (fillStatus)
                SetFillStatus(HSC_DEVICE_ERROR, SRC_DEVICE_ERROR, 0);
            return 1;
        case 'I':
            result = XFER_DEVICE_ABSENT;
            if (fillStatus)
                SetFillStatus(HSC_NO_DEVICE, SRC_EMPTY, 0);
            return 1;
        case 'T':
            result = XFER_TYPE_NOT_SET;
            if (fillStatus)
                SetFillStatus(HSC_NO_TYPE, SRC_NONE, 0);
            return 1;
        case 'X': result = XFER_REFUSED_X; return 1;
        default: LinkFailure(IDS_COMMS_FAILURE_IN, request); return 0;
        }
    }
    if (first != '=')
        return fail();

    EventLog().Write("=\r\n", LOG_CONTINUE);
    SetTransferProgress(report, m_uploadDone, m_uploadTotal);
    uint32_t sum = 0;
    if (shortForm) {
        // The echo is read until all 12 characters have arrived.
        uint8_t echo[12];
        uint32_t have = 0;
        CLinkDeadline deadline;
        while (have < sizeof echo) {
            uint32_t n = sizeof echo - have;
            if (m_port->GetBuf(echo + have, n) != kBufOk) {
                LinkFailure(IDS_COMMS_FAILURE_IN, request);
                return 0;
            }
            if (n) {
                have += n;
                // Each arrival restarts the limit, so it measures silence and not the length of
                // the transfer.
                deadline.Restart();
            } else if (deadline.Expired()) {
                return linkLost();
            } else {
                deadline.Idle();
            }
        }
        const std::string text(reinterpret_cast<const char*>(echo), sizeof echo);
        uint32_t echoSum = 0;
        bool whole = true;
        // The echoed digits count in the checksum as six bytes: "000100001000" gives 0x01 + 0x10 =
        // 0x11. An echo that is not hexadecimal adds 0, and the verdict is left to the checksum
        // comparison.
        for (size_t i = 0; i < sizeof echo && whole; i += 2) {
            uint32_t b = 0;
            whole = HexPair(text, i, b);
            echoSum += b;
        }
        sum = whole ? echoSum : 0;
    }
    // The echo is held in sum, so the port's sum has to cover the data alone.
    m_port->ClearChecksum();
    uint32_t done = 0;
    CLinkDeadline deadline;
    CStopLook look;
    uint64_t idleSince = Clock().NowMs();
    while (done < count) {
        uint32_t n = std::min(count - done, kMaxBlock);
        if (m_port->GetBuf(buffer + done, n) != kBufOk) {
            LinkFailure(IDS_COMMS_FAILURE_IN, request);
            return 0;
        }
        done += n;
        m_uploadDone += n;
        bool pumped = false;
        if (report) {
            SetTransferProgress(report, m_uploadDone, m_uploadTotal);
            pumped = PumpMessages();
            // With a report the stop is tested on every pass, and the remaining input is drained
            // here. Without one, the branch below looks at the idle time and marks the link out of
            // step instead of draining.
            if (report->IsAborted() || StopRequested()) {
                m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
                DrainInput();
                result = XFER_ABORTED;
                return 1;
            }
        }
        if (n) {
            deadline.Restart();
            idleSince = Clock().NowMs();
        } else if (deadline.Expired()) {
            return linkLost();
        } else if (!report && look.Stopped(Clock().NowMs() - idleSince)) {
            m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
            m_port->LoseStep();
            result = XFER_ABORTED;
            return 1;
        } else if (!pumped) {
            deadline.Idle();
        }
    }
    // The checksum and the line end follow the data as a line of their own.
    size_t left = kReplyLineLimit;
    std::string checksum;
    while (checksum.size() < 2) {
        const int c = LineByte(false, lost, left);
        if (lost)
            return linkLost();
        if (c == '\n')
            return fail(); // the checksum is missing
        checksum.push_back(static_cast<char>(c));
    }
    // Echo and data together, compared in the low eight bits only.
    sum += m_port->GetChecksum();
    uint32_t given = 0;
    // A checksum that is not hexadecimal cannot match.
    if (!HexPair(checksum, 0, given) || given != (sum & 0xFF))
        return fail();
    if (!DropLine(false, left))
        return linkLost();
    // Within 2048 bytes of the total counts as the end: of 65536 bytes, 63488 complete the step.
    // The 64-bit sum keeps the addition from wrapping.
    if (uint64_t(m_uploadDone) + 2048 >= m_uploadTotal)
        CompleteStep(report);
    return 1;
}
