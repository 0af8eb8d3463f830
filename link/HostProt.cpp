// The exchange of the host protocol: command lines, reply judging, long operations.

#include "link/HostProt.h"

#include "link/HexFields.h"
#include "link/HostReport.h"
#include "link/LinkMessages.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/UiServices.h"

#include <algorithm>

CHostProt::CHostProt() {
    m_status.statusCode = HSC_NONE;
    m_savedStatus.statusCode = HSC_NONE;
}

int CHostProt::AttachPort() { return AttachPort(GetMainComPort()); }

int CHostProt::AttachPort(CComPort* port) {
    m_port = port;
    return 1;
}

bool CHostProt::Demo() const { return GetConnectionMode() == CONNECTION_DEMO; }

// Tells the user itself, so callers just return 0.
bool CHostProt::HavePort() const {
    if (!m_port)
        ErrorBox(IDS_FATAL_COMMS);
    return m_port != nullptr;
}

// True means the command must not go out. Outside a watched operation a pending stop request holds
// nothing back.
bool CHostProt::StopRefuses(const std::string& command) const {
    if (!OperationWatched() || !StopRequested())
        return false;
    EventLog().Write("Not sent, a stop was requested: " + command, LOG_LINE);
    return true;
}

// Returns 1 although the work was broken off: the abort is reported through the status of socket
// 0, not through the result.
int CHostProt::GarnetBrokenOff() {
    m_status.socketCodes[0] = SRC_ABORTED;
    m_status.socketValues[0] = 0;
    return 1;
}

void CHostProt::LinkFailure(uint32_t id, const std::string& text) {
    // A wait given up on a stop request: the link did not fail, nothing is told.
    if (m_port && m_port->WasStopped())
        return;
    if (m_port)
        m_port->ShowLinkFailure(id, text);
    else if (text.empty())
        ErrorBox(id);
    else
        ErrorBoxText(id, text);
}

int CHostProt::Send(const std::string& command, std::string& reply) {
    // Cleared before the port check, so no caller sees an earlier reply after a failure.
    reply.clear();
    if (!HavePort())
        return 0;
    return m_port->SendCommand(command, &reply);
}

// Judges the reply by its first characters. Y succeeds, N with a letter listed in refusals shows
// that message, and everything else, an empty reply or an unlisted letter included, is a link
// failure. The reply stays with the caller for its fields.
int CHostProt::Exchange(const std::string& command, std::string& reply, Refusals refusals,
                        const std::string& failText) {
    if (!Send(command, reply))
        return 0;
    if (!reply.empty() && reply[0] == 'Y')
        return 1;
    if (reply.size() > 1 && reply[0] == 'N')
        for (const auto& [letter, message] : refusals)
            if (reply[1] == letter) {
                ErrorBox(message);
                return 0;
            }
    LinkFailure(IDS_COMMS_FAILURE_IN, failText);
    return 0;
}

// Reads the fields that follow the Y. All are scanned before the first is stored, so a malformed
// reply leaves every output as it was. In the demo nothing is stored; AskDemo fills the outputs
// then.
int CHostProt::Ask(const std::string& command, std::initializer_list<Field> fields,
                   Refusals refusals) {
    std::string reply;
    if (!Exchange(command, reply, refusals))
        return 0;
    if (Demo())
        return 1;
    // Sets the limit of eight fields for one command.
    uint32_t values[8] = {};
    // Position 0 holds the Y. Example: "Y12 0A" with two fields of width 2 gives 0x12 and 0x0A.
    size_t pos = 1, i = 0;
    for (const Field& field : fields) {
        if (!ScanHex(reply, pos, field.width, values[i++])) {
            LinkFailure(IDS_COMMS_FAILURE_IN, command);
            return 0;
        }
    }
    i = 0;
    // A field without an output was still scanned to reach the ones after it; its value is skipped
    // here.
    for (const Field& field : fields)
        if (field.out)
            *field.out = values[i++];
        else
            ++i;
    return 1;
}

// Demo values match the fields by position, and a field without an output uses one up too. If the
// list is shorter than the fields, the remaining outputs keep their values.
int CHostProt::AskDemo(const std::string& command, std::initializer_list<Field> fields,
                       std::initializer_list<uint32_t> demo, Refusals refusals) {
    if (!Ask(command, fields, refusals))
        return 0;
    if (Demo()) {
        auto value = demo.begin();
        for (const Field& field : fields) {
            if (field.out && value != demo.end())
                *field.out = *value;
            if (value != demo.end())
                ++value;
        }
    }
    return 1;
}

int CHostProt::AskWord(const std::string& command, uint16_t demo, uint16_t& out) {
    uint32_t v = 0;
    if (!AskDemo(command, {{4, &v}}, {demo}))
        return 0;
    // Loses nothing, as four hex digits reach 0xFFFF at most.
    out = static_cast<uint16_t>(v);
    return 1;
}

void CHostProt::CompleteStep(IHostReport* report) {
    // The end of one transfer or command is not the end of the operation: the step line keeps
    // its step; only the operation's own end says "Operation Complete".
    if (report)
        report->SetProgress(100);
}

// An unlisted letter gets the general 1113, so an unknown phase still leaves a line in the log.
uint32_t CHostProt::PhaseStepId(char letter) {
    switch (letter) {
    case 'B': return 1101;
    case 'C': return 1102;
    case 'E': return 1103;
    case 'P': return 1104;
    case 'Q': return 1105;
    case 'R': return 1106;
    case 'U': return 1107;
    case 'V': return 1108;
    case 'S': return 1109;
    case 'K':
    case 'T': return 1110;
    case 'W': return 1111;
    case 'Z': return 1112;
    default: return 1113;
    }
}

void CHostProt::ShowPhase(IHostReport* report, char letter) {
    if (report)
        report->AddLogId(PhaseStepId(letter));
}

// Sets lost but never clears it, so a caller may read several bytes and check once afterwards.
int CHostProt::WaitByte(bool pump, bool& lost) {
    const int c = m_port->WaitC(pump);
    if (c < 0)
        lost = true;
    return c;
}

// Counts one byte off the line's allowance before reading it. With the allowance used up, the line
// counts as lost and the port is told that it is out of step; otherwise a reply without an end
// would keep the reading loops going.
int CHostProt::LineByte(bool pump, bool& lost, size_t& left) {
    if (left == 0) {
        m_port->LoseStep();
        lost = true;
        return -1;
    }
    --left;
    return WaitByte(pump, lost);
}

// Reads up to and including the line end; false if the link was lost first. It must not be called
// once the line end has been taken, as it would then wait for another line.
bool CHostProt::DropLine(bool pump, size_t& left) {
    bool lost = false;
    while (!lost && LineByte(pump, lost, left) != '\n') {
    }
    return !lost;
}

// Sends "H" and the text, then follows the reply as it arrives: Y, any number of phases, and the
// line end. A phase is B, a letter, eight more bytes and a run of stars. N is a refusal. Success
// needs the line read to its end, except in the demo, which simulates the step.
int CHostProt::RunOperation(IHostReport* report, const std::string& text) {
    NoteDeviceStep();
    const std::string line = "H" + text;
    if (StopRefuses(line))
        return 0;
    if (!HavePort())
        return 0;
    // No reply string is passed, because the reply is read byte by byte below to show progress
    // while it comes in.
    if (!m_port->SendCommand(line, nullptr))
        return 0;
    if (Demo()) {
        if (report) {
            report->AddLogId(IDS_STEP_SIMULATED);
            report->SetProgress(50);
        }
        CompleteStep(report);
        return 1;
    }
    // The reply and its progress stream make one line, bounded like every reply line.
    size_t left = kReplyLineLimit;
    bool lost = false;
    auto next = [&](bool pump) { return LineByte(pump, lost, left); };
    auto linkLost = [this] {
        // Given up on Abort or a signal: the programmer breaks the operation off, ends its
        // line, and its status then says the operation was aborted.
        if (m_port->WasStopped())
            return m_port->BreakOff();
        LinkFailure(IDS_FATAL_COMMS);
        return 0;
    };
    int c = next(false);
    if (lost)
        return linkLost();
    if (c == 'N') {
        const int letter = next(false);
        // The letter may itself be the line end, in which case nothing is left to drop. The line
        // is finished before any message, so no rest of it waits for the next command.
        if (lost || (letter != '\n' && !DropLine(false, left)))
            return linkLost();
        if (letter == 'C')
            ErrorBox(IDS_CONTROL_DISCONTINUITY);
        else
            LinkFailure(IDS_COMMS_FAILURE_IN, line);
        return 0;
    }
    if (c != 'Y') {
        if (c != '\n' && !DropLine(false, left))
            return linkLost();
        LinkFailure(IDS_COMMS_FAILURE_IN, line);
        return 0;
    }
    c = next(false);
    if (lost)
        return linkLost();
    while (c == 'B') {
        const int letter = next(false);
        // These eight bytes are read past without being used; a lost link ends the loop early.
        for (int i = 0; i < 8 && !lost; ++i)
            next(false);
        if (lost)
            return linkLost();
        ShowPhase(report, static_cast<char>(letter));
        if (report)
            report->SetProgress(0);
        int stars = 0;
        // Each star is a sixteenth: 4 stars show 25 percent, 16 show 100. The first other
        // character stays in c, where a B starts the next phase and anything else ends the stream.
        while ((c = next(true)) == '*')
            if (report)
                report->SetProgress(++stars * 100 / 16);
        if (lost)
            return linkLost();
    }
    // The character that ended the stream; the rest of its line goes.
    if (c != '\n' && !DropLine(false, left))
        return linkLost();
    CompleteStep(report);
    return 1;
}
