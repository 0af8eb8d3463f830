/*
 * Moves bytes and command lines over whichever transport is current: an attached one first, else
 * the USB library or the parallel driver by port class. The byte primitives look the transport up
 * on each call and report failure when there is none. SendCommand builds on them: PrepareCommand
 * drops stale input and resets a programmer that is out of step, then the line goes out and
 * ReadLine collects the answer byte by byte through WaitC. The in-step flag ties these together: a
 * reply given up clears it, and only a line feed from the programmer or a newly attached transport
 * sets it again.
 */
#include "link/ComPort.h"

#include "link/LinkMessages.h"
#include "link/LinkTimeout.h"
#include "link/ParallelTransport.h"
#include "link/ParportWire.h"
#include "link/PpdevDriver.h"
#include "link/RemoteParport.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/Request.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
// One character more than a line may hold: a line one too long is still read to its end.
constexpr size_t kReplyLimit = kReplyLineLimit + 1;
// Stale input beyond this is a programmer that does not stop talking.
constexpr size_t kStaleLimit = 0x10000;
// The programmer search's timing: a second of draining, three for the reset's line feed.
constexpr uint32_t kResyncDrainMs = 1000;
constexpr uint32_t kResyncAnswerMs = 3000;
// How long a failure on USB waits for the library to report an unplug, and how often it looks.
constexpr int kLossReportMs = 1000;
constexpr int kLossPollMs = 5;
// How long a programmer told to break off has to end its line.
constexpr uint32_t kBreakOffMs = 500;
CComPort* g_mainPort = nullptr;

// ppdev's ports, or the emulated port that qel-emulator serves where the environment names
// its socket.
std::unique_ptr<IPortDriver> DefaultDriver() {
    // A variable that is set but empty counts as not set.
    const char* emulator = std::getenv(kParportEmulatorVariable);
    if (emulator && *emulator)
        return std::make_unique<CPpdevDriver>(std::make_unique<CRemoteParport>(emulator));
    return std::make_unique<CPpdevDriver>();
}
} // namespace

void SetMainComPort(CComPort* port) { g_mainPort = port; }
CComPort* GetMainComPort() { return g_mainPort; }

CComPort::CComPort() { m_driverFactory = DefaultDriver; }

CComPort::~CComPort() {
    CloseParallelDriver();
    if (m_usbAvailable && m_usb)
        m_usb->TidyUpForExit();
}

int CComPort::LoadDrivers() {
    m_driverOpen = OpenParallelDriver();
    LoadUsbDll();
    return 1;
}

// Does nothing when already open. The driver object is made once and kept, so a later call after a
// failure or a close tries Open on the same object.
int CComPort::OpenParallelDriver() {
    if (m_driverOpen)
        return 1;
    if (GetProfileInt("Communications", "GotParallelPort", 1) == 0)
        return 0;
    if (!m_driver)
        m_driver = m_driverFactory ? m_driverFactory() : nullptr;
    // Cleared so that a failure which sets no errno is not mistaken for an older missing-device
    // error.
    errno = 0;
    if (m_driver && m_driver->Open()) {
        m_driverOpen = 1;
        m_parallel = std::make_unique<CParallelTransport>(*m_driver, m_claimed);
        return 1;
    }
    // Saved at once, because showing the question may overwrite errno.
    const int error = errno;
    // Yes stores 0, and later calls then return at the profile check without asking again. After
    // any other answer, only an error that means a missing device brings the driver message.
    if (MessageBoxId(IDS_PREVENT_PARALLEL, MsgButtons::YesNo, MsgIcon::Question) == IDYES)
        WriteProfileInt("Communications", "GotParallelPort", 0);
    else if (error == ENOENT || error == ENODEV || error == ENXIO)
        ErrorBox(IDS_NO_DRIVER_NT);
    return 0;
}

int CComPort::CloseParallelDriver() {
    // The claim goes back while the driver is still open. The transport is dropped afterwards even
    // if Close failed, so GetTransport no longer offers it.
    ReleaseIfClaimed();
    if (m_driverOpen && m_driver && !m_driver->Close())
        ErrorBoxLastError(IDS_COMM_MODULE_REPORTS);
    m_parallel.reset();
    m_driverOpen = 0;
    return 1;
}

int CComPort::LoadUsbDll() {
    if (m_usbLoaded)
        return 1;
    // Set before the outcome is known: the library is tried once for this object, and a failed
    // load is not repeated.
    m_usbLoaded = 1;
    m_usbAvailable = 0;
    m_usb = LoadUsbLink();
    if (m_usb)
        m_usbAvailable = m_usb->InitDll() ? 1 : 0;
    return 1;
}

void CComPort::SetLptIndex(int index) {
    m_lptIndex = index >= 0 && index <= 2 ? index : 0;
    m_lptBase = m_bases[m_lptIndex];
}

uint32_t CComPort::GetPortBase(int index) const {
    return index >= 0 && index <= 2 ? m_bases[index] : 0;
}

int CComPort::ClaimPort() {
    if (!m_driverOpen || !m_driver)
        return 0;
    // The driver counts ports from 1, so index 0 is asked for as port 1.
    if (!m_driver->Claim(static_cast<uint32_t>(m_lptIndex + 1), static_cast<uint32_t>(m_forced))) {
        ErrorBox(IDS_CANT_OPEN_LPT);
        return 0;
    }
    m_claimed = 1;
    return 1;
}

int CComPort::ReleasePort() {
    if (!m_driver || !m_driver->Release()) {
        ErrorBoxLastError(IDS_COMM_MODULE_REPORTS);
        return 0;
    }
    m_claimed = 0;
    return 1;
}

int CComPort::ReleaseIfClaimed() {
    if (!m_claimed)
        return 0;
    ReleasePort();
    // Cleared even when the release failed, so later clean-up does not try, and report, the same
    // release again.
    m_claimed = 0;
    return 1;
}

int CComPort::CheckDriverVersion() {
    uint32_t version = 0;
    const bool ok = m_driver && m_driver->GetVersion(version);
    // Kept even when the check fails, so the version found can still be shown; it is 0 if the
    // driver filled in nothing.
    m_driverVersion = version;
    if (!ok || version != kDriverVersion) {
        ErrorBox(IDS_WRONG_DRIVER_NT);
        return 0;
    }
    return 1;
}

// The first of equal bases wins: 0x378, 0x378, 0x278 becomes 0x378, 0, 0x278. Slots keep their
// places, so an index still names the same LPT.
void CComPort::CleanPortBases(uint32_t bases[3]) {
    for (int i = 0; i < 3; ++i)
        if (bases[i] < 0x100)
            bases[i] = 0;
    if (bases[1] == bases[0])
        bases[1] = 0;
    if (bases[2] == bases[0] || bases[2] == bases[1])
        bases[2] = 0;
}

int CComPort::QueryPortAddresses() {
    if (!m_driverOpen || !m_driver)
        return 0;
    // Word 0 is the port count, word 1 the unused-addresses flag and words 2 to 4 the three bases.
    uint32_t words[5] = {};
    if (!m_driver->GetPortList(words)) {
        ErrorBoxLastError(IDS_COMM_MODULE_REPORTS);
        return 0;
    }
    m_portCount = words[0];
    m_addressesUnused = words[1] != 0;
    for (int i = 0; i < 3; ++i)
        m_bases[i] = words[2 + i];
    CleanPortBases(m_bases);
    m_lptBase = m_bases[m_lptIndex];
    return 1;
}

void CComPort::ReleaseLink() {
    // The open flag is tested before the port class, so an adapter the search opened is closed
    // even if the class has since changed to parallel.
    if (m_usbOpen && m_usb)
        m_usb->CloseAdapter();
    else if (ILinkTransport* transport = GetTransport(); transport && m_portClass == PORT_USB)
        transport->Disconnect();
    m_usbOpen = false;
    ReleaseIfClaimed();
}

int CComPort::GoOffLine() {
    ReleaseLink();
    m_connectionMode = CONNECTION_OFFLINE;
    WriteProfileInt("Communications", "ComMode", CONNECTION_OFFLINE);
    return CONNECTION_OFFLINE;
}

int CComPort::GetUsbAdapterSerial() {
    // -1 means the port is not USB at all; 0 means USB without a transport.
    if (m_portClass != PORT_USB)
        return -1;
    ILinkTransport* transport = GetTransport();
    return transport ? transport->GetAdapterSerial() : 0;
}

int CComPort::SetBackgroundReading(int on) {
    ILinkTransport* transport = GetTransport();
    return transport ? transport->SetBackgroundReading(on) : 0;
}

void CComPort::AttachTransport(std::unique_ptr<ILinkTransport> transport) {
    m_attached = std::move(transport);
    // A new transport has no unanswered command behind it, so it starts in step. Detaching with
    // null leaves the port class as the old transport set it.
    m_inStep = true;
    if (m_attached)
        m_portClass = m_attached->GetPortClass();
}

ILinkTransport* CComPort::GetTransport() {
    if (m_attached)
        return m_attached.get();
    if (m_portClass == PORT_USB)
        return m_usbAvailable ? m_usb.get() : nullptr;
    return m_driverOpen ? m_parallel.get() : nullptr;
}

int CComPort::PutC(uint8_t byte) {
    ILinkTransport* t = GetTransport();
    return t ? t->PutC(byte) : kPutFailed;
}

int CComPort::PutCFlush() {
    ILinkTransport* t = GetTransport();
    return t ? t->PutCFlush() : kPutFailed;
}

int CComPort::PutCtrlAndFlush(int code) {
    ILinkTransport* t = GetTransport();
    return t ? t->PutCtrlAndFlush(code) : 0;
}

int CComPort::PutS(const char* text) {
    // In demo mode text counts as sent without a transport being looked for.
    if (::GetConnectionMode() == CONNECTION_DEMO)
        return kPutOk;
    ILinkTransport* t = GetTransport();
    return t ? t->PutS(text) : kPutFailed;
}

int CComPort::GetC() {
    ILinkTransport* t = GetTransport();
    return t ? t->GetC() : -1;
}

int CComPort::IsC() {
    ILinkTransport* t = GetTransport();
    return t ? t->IsC() : 0;
}

int CComPort::PutBuf(const uint8_t* data, uint32_t& count) {
    ILinkTransport* t = GetTransport();
    return t ? t->PutBuf(data, count) : kBufFailed;
}

int CComPort::GetBuf(uint8_t* data, uint32_t& count) {
    ILinkTransport* t = GetTransport();
    if (!t) {
        // The count comes in as the size asked for, so it is cleared lest the caller take it for
        // bytes received.
        count = 0;
        return kBufFailed;
    }
    return t->GetBuf(data, count);
}

int CComPort::ClearChecksum() {
    ILinkTransport* t = GetTransport();
    return t ? t->ClearChecksum() : 0;
}

uint32_t CComPort::GetChecksum() {
    ILinkTransport* t = GetTransport();
    return t ? t->GetChecksum() : 0;
}

int CComPort::IsReadyToSend() {
    ILinkTransport* t = GetTransport();
    return t ? t->IsReadyToSend() : 0;
}

int CComPort::RawReceive(uint8_t* data, uint32_t& count, uint32_t& received) {
    ILinkTransport* t = GetTransport();
    if (!t) {
        count = received = 0;
        return kBufFailed;
    }
    return t->RawReceive(data, count, received);
}

int CComPort::WritePortRegister(int reg, int value) {
    ILinkTransport* t = GetTransport();
    return t ? t->WritePortRegister(reg, value) : 0;
}

int CComPort::ReadPortRegister(int reg, int& value) {
    ILinkTransport* t = GetTransport();
    if (!t) {
        value = 0;
        return 0;
    }
    return t->ReadPortRegister(reg, value);
}

// The deadline starts anew with each call, so a line read through here may take longer than one
// timeout as long as its bytes keep coming. A byte that is ready is returned before the deadline
// or a stop request is looked at.
int CComPort::WaitC(bool pump) {
    m_stopped = false;
    CLinkDeadline deadline;
    CStopLook look;
    const uint64_t start = Clock().NowMs();
    for (;;) {
        int c = GetC();
        if (c >= 0)
            return c;
        if (c == kGetLinkGone || deadline.Expired()) {
            LoseStep();
            return -1;
        }
        // Given up on a stop request: the answer may still come, so the next command brings
        // the link back in step first.
        if (look.Stopped(Clock().NowMs() - start)) {
            m_stopped = true;
            LoseStep();
            return -1;
        }
        // Idle is skipped after a window message was handled, so the link is looked at again at
        // once.
        if (!pump || !PumpMessages())
            deadline.Idle();
    }
}

int CComPort::BreakOff() {
    // Marks the wait as ended on request, so callers that ask WasStopped see no link failure, even
    // if the line feed stays out.
    m_stopped = true;
    if (!PutCtrlAndFlush(LINK_END_OF_LINE)) {
        LoseStep();
        return 0;
    }
    CLinkDeadline deadline(kBreakOffMs);
    for (;;) {
        const int c = GetC();
        // The top bit is ignored, so 0x8A ends the line as 0x0A does. Bytes before it are the rest
        // of the old answer and are dropped.
        if (c >= 0 && (c & 0x7F) == '\n') {
            m_inStep = true;
            return 1;
        }
        if (c == kGetLinkGone || deadline.Expired()) {
            LoseStep();
            return 0;
        }
        if (c < 0)
            deadline.Idle();
    }
}

int CComPort::ReadLine(std::string& line, size_t maxChars, bool pump) {
    line.clear();
    while (line.size() < maxChars) {
        int c = WaitC(pump);
        if (c < 0)
            return -1;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            return 1;
    }
    // The rest of the overlong line may still arrive and would be read as the next command's
    // answer. The characters read so far stay in line, here as after silence.
    LoseStep();
    return 0;
}

bool CComPort::DropStaleInput() {
    // A link that is gone has nothing stale: the command that follows fails on it.
    ILinkTransport* t = GetTransport();
    // A missing transport also counts as nothing stale; sending then fails by itself.
    return !t || t->DropWaiting(kStaleLimit) <= 0;
}

int CComPort::ResetHandshake(bool pump, std::string* heard) {
    // Each read is followed by one pending window message when pumping; time passes only
    // while there was nothing to do.
    const auto idle = [pump](int c) { return !(pump && PumpMessages()) && c < 0; };
    IClock& clock = Clock();
    const uint64_t start = clock.NowMs();
    // Drains for the full second however much or little comes, so late bytes of an old answer are
    // not taken for the answer to the reset.
    while (clock.NowMs() - start < kResyncDrainMs) {
        const int c = GetC();
        if (c == kGetLinkGone)
            return 0;
        if (idle(c))
            clock.SleepMs(1);
    }
    if (!PutCtrlAndFlush(LINK_RESET))
        return 0;
    CLinkDeadline deadline(kResyncAnswerMs);
    for (;;) {
        const int c = GetC();
        // Collecting stops at the limit, but reading goes on until the line feed.
        if (c >= 0 && heard && heard->size() < kReplyLineLimit)
            heard->push_back(static_cast<char>(c));
        if (c >= 0 && (c & 0x7F) == '\n')
            return 1;
        if (c == kGetLinkGone || deadline.Expired())
            return 0;
        if (idle(c))
            deadline.Idle();
    }
}

// On failure the link stays out of step, so the next PrepareCommand tries the reset again.
int CComPort::Resynchronise() {
    if (!ResetHandshake(false, nullptr))
        return 0;
    m_inStep = true;
    return 1;
}

bool CComPort::IsAdapterLost() {
    // Only the USB library's own link can be lost this way; with an attached or parallel transport
    // the answer is false.
    return m_usb && GetTransport() == m_usb.get() && m_usb->IsAdapterLost();
}

bool CComPort::AdapterLossKnown() {
    if (IsAdapterLost())
        return true;
    if (!m_usb || GetTransport() != m_usb.get())
        return false;
    // The transfer an unplug broke fails a moment before the library's hot-plug thread
    // learns why. The wait is on real time: it is that thread that has to run.
    for (int waited = 0; waited < kLossReportMs; waited += kLossPollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kLossPollMs));
        if (IsAdapterLost())
            return true;
    }
    return false;
}

void CComPort::ShowLinkFailure(uint32_t id, const std::string& text) {
    // Counted before the quiet and hold checks, so failures that are only logged count too.
    ++m_linkFailures;
    if (m_quiet > 0 || IsHeld()) {
        EventLog().Write("Link failure after an error already shown: " + LoadString(id) + text,
                         LOG_LINE);
        return;
    }
    if (AdapterLossKnown()) {
        // A second failure within the same request finds its number stored here and shows no box;
        // the next request shows one again.
        if (m_lossToldIn != CurrentRequest())
            ErrorBoxFormatted(m_lossText ? m_lossText() : LoadString(IDS_PROGRAMMER_UNPLUGGED));
        m_lossToldIn = CurrentRequest();
    } else if (text.empty()) {
        ErrorBox(id);
    } else {
        ErrorBoxText(id, text);
    }
}

int CComPort::PrepareCommand() {
    if (IsHeld())
        return 0;
    // Nothing goes to an unplugged adapter. A link that works again forgets that a loss was
    // told: the next loss is another.
    if (IsAdapterLost())
        return 0;
    m_lossToldIn.reset();
    // Bytes waiting before a command belong to something older, and more may follow, so dropping
    // them is not enough: the step is given up and the reset below clears it.
    if (!DropStaleInput())
        LoseStep();
    // The reset, with its second of draining, is paid for only when the link is out of step.
    return m_inStep || Resynchronise();
}

int CComPort::SendCommand(const std::string& command, std::string* reply) {
    m_stopped = false;
    if (IsHeld()) {
        EventLog().Write("Not sent, the link is lost: " + command, LOG_LINE);
        return 0;
    }
    EventLog().Write(command, LOG_LINE);
    // Demo mode answers each command with "Y" and touches no transport; the command has already
    // been logged.
    if (::GetConnectionMode() == CONNECTION_DEMO) {
        if (reply)
            *reply = "Y";
        return 1;
    }
    // Each part runs only if the one before it worked. After a failure it is unknown how much of
    // the line arrived, so the step is lost as well.
    if (!PrepareCommand() || PutS(command) != kPutOk || !PutCtrlAndFlush(LINK_END_OF_LINE)) {
        LoseStep();
        ShowLinkFailure(IDS_FATAL_COMMS);
        return 0;
    }
    // An answer to such a command is left on the link. If it is still unread when the next command
    // is prepared, it counts as stale and causes a reset.
    if (!reply) {
        EventLog().Write("", LOG_CONTINUE);
        return 1;
    }
    const int got = ReadLine(*reply, kReplyLimit);
    // A line that fills the whole limit is one character too long and fails even though it ended
    // in a line feed. Having been read to its end, it leaves the link in step; one without a line
    // feed does not.
    if (got != 1 || reply->size() >= kReplyLimit) {
        EventLog().Write(*reply + "\r\n", LOG_CONTINUE);
        // A wait given up on a stop request is no failure of the link.
        if (!m_stopped)
            ShowLinkFailure(IDS_FATAL_COMMS);
        return 0;
    }
    EventLog().Write(*reply, LOG_CONTINUE);
    return 1;
}
