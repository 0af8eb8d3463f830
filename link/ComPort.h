#pragma once
// The one link object of the program: carries bytes between the PC and the programmer over
// the parallel-port driver or the usb library, and keeps the connection settings chosen at
// start-up. Every user (host protocol, JTAG players, the serial EEPROM bus, the direct link
// test) goes through the same primitives whatever the transport; see LinkTransport.h for
// their results.

#include "link/LinkTransport.h"
#include "link/PortDriver.h"
#include "link/UsbLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CComPort {
public:
    CComPort();
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // Lifetime and transports.
    int LoadDrivers();
    int OpenParallelDriver();
    int CloseParallelDriver();
    int LoadUsbDll();
    int ClaimPort();
    int ReleasePort();
    int ReleaseIfClaimed();
    int CheckDriverVersion();
    int QueryPortAddresses();
    int GoOffLine();
    int GetUsbAdapterSerial();
    int SetBackgroundReading(int on);

    // Link selection: loads the transports, checks their versions, takes the connection
    // settings from "Communications" or the Mode Selection dialog, and looks for the
    // programmer. The ConnectionMode chosen (4: the program closes, a close request has been
    // posted); for 1 the probe word (0 for a programmer that answered the reset, the raw
    // probe's 4 bytes, first lowest, for one that answered the probe). Mode Selection left
    // with Escape chooses nothing: off line, nothing stored. With a mode already chosen
    // (AskConnectionMode), that mode is taken without asking first.
    int SelectPort(uint32_t& probeWord, int chosenMode = 0);
    // The Mode Selection dialog alone: the mode chosen, its port taken and its choices stored;
    // CONNECTION_ABORT for Abort; kModeNotChosen for Escape, which changes nothing.
    static constexpr int kModeNotChosen = 0;
    int AskConnectionMode();
    // Looks for the programmer on the chosen port: 1 found (the USB adapter open or the LPT
    // claimed), 0 not (after its message).
    int FindProgrammer(uint32_t& probeWord);
    // Looks for the programmer on the USB adapter with this serial number alone, whatever else
    // is plugged in: 1 open, 0 not, without a message. A failure leaves a lost adapter lost.
    int FindOnAdapter(uint32_t serial);
    // Reconnects to the programmer of the lost USB adapter, found again by its serial number
    // while "Looking for programmer" is shown; the connection settings stay those in use.
    // Nothing is said here: the caller tells why nothing opened.
    enum class Reopen { Opened, Gone, NotOpened };
    Reopen ReopenAdapter(uint32_t serial);
    // Whether the last programmer found answered the parallel port's raw probe (a Pelican).
    bool IsFoundByProbe() const { return m_foundByProbe; }

    // Connection settings.
    int GetPortClass() const { return m_portClass; }
    void SetPortClass(int portClass) { m_portClass = portClass == PORT_USB ? PORT_USB : 0; }
    int IsForced() const { return m_forced; }
    void SetForced(int forced) { m_forced = forced ? 1 : 0; }
    int GetLptIndex() const { return m_lptIndex; }
    void SetLptIndex(int index);
    uint32_t GetLptBase() const { return m_lptBase; }
    // The cleaned base address of LPT1..LPT3 (index 0..2) from the port list.
    uint32_t GetPortBase(int index) const;
    uint32_t GetPortCount() const { return m_portCount; }
    int AreAddressesUnused() const { return m_addressesUnused; }
    int GetPrinterFlag() const { return m_printerFlag; }
    int GetConnectionMode() const { return m_connectionMode; }
    uint32_t GetDriverVersion() const { return m_driverOpen ? m_driverVersion : 0; }
    int IsDriverOpen() const { return m_driverOpen; }
    int IsClaimed() const { return m_claimed; }
    int IsUsbAvailable() const { return m_usbAvailable; }
    // The bound usb library; null while USB is unavailable.
    IUsbLink* GetUsbLink() { return m_usbAvailable ? m_usb.get() : nullptr; }

    // Byte primitives.
    int PutC(uint8_t byte);
    int PutCFlush();
    int PutCtrlAndFlush(int code);
    int PutS(const char* text);
    int PutS(const std::string& text) { return PutS(text.c_str()); }
    int GetC();
    int IsC();
    int PutBuf(const uint8_t* data, uint32_t& count);
    int GetBuf(uint8_t* data, uint32_t& count);
    int ClearChecksum();
    uint32_t GetChecksum();
    int IsReadyToSend();
    int RawReceive(uint8_t* data, uint32_t& count, uint32_t& received);
    int WritePortRegister(int reg, int value);
    int ReadPortRegister(int reg, int& value);

    // One command line and its reply line; reply null sends without reading a reply.
    // 1 exchanged, 0 failed after message 116.
    int SendCommand(const std::string& command, std::string* reply);

    // Waits for the next received byte; -1 when the link timeout passed in silence, the link
    // is gone, or a stop request came (WasStopped). With pump set, one pending window message
    // is handled each time nothing is waiting.
    int WaitC(bool pump = false);
    // Reads characters up to and including a line feed, at most maxChars. 1: the line feed
    // arrived; 0: maxChars characters came without one; -1: silence (link timeout), or a stop
    // request (WasStopped).
    int ReadLine(std::string& line, size_t maxChars, bool pump = false);
    // The last wait gave up on a stop request (a signal, the operation's Abort, the program's
    // end; platform/StopRequest.h), not on silence: there is no link failure to tell of. The
    // link is out of step, since the answer may still come.
    bool WasStopped() const { return m_stopped; }
    // Tells the programmer to break off the long operation, download or upload of the command
    // in progress (the line end) and drops what it sends up to its line feed, for at most half
    // a second. 1 when the line feed came: the link is in step; 0 when not: the next command
    // resets the programmer, which stops everything, before it goes out.
    int BreakOff();

    // Replies keep step with their commands until one is given up (silence, a line without
    // end, bytes that wait before a command): whatever the programmer says next may belong to
    // the old command, so the link is out of step until it is resynchronised.
    void LoseStep() { m_inStep = false; }
    // No reply was given up since the link was last in step: the programmer hears what comes.
    bool IsInStep() const { return m_inStep; }
    // Readies the link for a command line: drops input that waits and, when the link is out
    // of step, resynchronises it. 1 ready, 0 the programmer did not answer the reset.
    int PrepareCommand();
    // Whether the USB adapter in use has been unplugged since it was opened.
    bool IsAdapterLost();
    // The loss of the adapter in use has been told (in a box) since the link last worked.
    bool LossTold() const { return m_lossToldIn.has_value(); }
    // A failed exchange's message (with its text, when it has one). While the adapter is
    // unplugged, a failure says only that, once for each request (platform/Request.h); a
    // failure on USB waits a moment for the library to report an unplug, which it learns of
    // on its own thread. While the link is quiet the failure goes to the event log only.
    void ShowLinkFailure(uint32_t id, const std::string& text = {});
    // What a failure says while the adapter in use is unplugged: message 60900 unless the
    // program tells what became of the adapter since (it may be plugged in again).
    void SetLossText(std::function<std::string()> text) { m_lossText = std::move(text); }
    // How many times the link has failed (each failure told, or logged after an error already
    // shown), for the program's life: a caller that saw the count grow knows that the
    // programmer's state is unknown since.
    uint64_t LinkFailureCount() const { return m_linkFailures; }
    // Clean-up after an error already told (the "HI" of a report that closes): its failures
    // are logged, not shown again, while the count is above 0.
    void BeginQuiet() { ++m_quiet; }
    void EndQuiet() { --m_quiet; }
    // The link has failed, or its adapter is lost, and the work that met it has ended: until
    // EndHold nothing goes to the programmer and nothing more is told (each command is logged
    // as not sent). A run's clean-up after a lost link says nothing the run did not.
    void BeginHold() { ++m_held; }
    void EndHold() { --m_held; }
    bool IsHeld() const { return m_held > 0; }

    // Test and tool seams. The factory makes the parallel-port driver (default: ppdev's ports,
    // or the port qel-emulator serves on the socket that QEL_PARPORT_EMULATOR names).
    using DriverFactory = std::function<std::unique_ptr<IPortDriver>()>;
    void SetDriverFactory(DriverFactory factory) { m_driverFactory = std::move(factory); }
    // An in-process transport (the programmer emulator) in place of the driver and the usb
    // library; the port class follows it. Null detaches.
    void AttachTransport(std::unique_ptr<ILinkTransport> transport);
    // The transport the primitives use now; null when none is open.
    ILinkTransport* GetTransport();

    // Cleans a port list's LPT1..LPT3 bases: below 0x100 is no port, repeats are dropped.
    static void CleanPortBases(uint32_t bases[3]);

private:
    // Drops what the programmer sent that is here already, without waiting for more; true
    // when nothing was here.
    bool DropStaleInput();
    // Drops what is still on its way for a second, then resets the programmer and waits for
    // the line feed it answers with, as when it was first found. 1 back in step, 0 not.
    int Resynchronise();
    // The search's handshake: a second of dropping what comes, the reset code, then up to
    // three seconds for the line feed that answers it. heard collects what came after the
    // reset; with pump set, one pending window message is handled after each read. 1 the
    // line feed came.
    int ResetHandshake(bool pump, std::string* heard);
    // Reads "Communications" into the port; whether the settings may be used without asking.
    bool ReadStoredSettings();
    int FindOnUsb();
    int FindOnParallel(uint32_t& probeWord);
    // Closes the USB adapter and releases a claimed LPT.
    void ReleaseLink();
    // The program closes: asks for the main window's close and answers abort.
    int AbortSelection();
    // Whether the adapter in use is known to be unplugged, once the library had its moment.
    bool AdapterLossKnown();

    int m_usbAvailable = 0;
    int m_usbLoaded = 0;
    int m_driverOpen = 0;
    int m_portClass = PORT_PARALLEL;
    int m_lptIndex = 0;
    int m_connectionMode = 0;
    int m_printerFlag = 0;
    uint32_t m_lptBase = 0;
    int m_claimed = 0;
    uint32_t m_driverVersion = 0;
    uint32_t m_portCount = 0;
    int m_addressesUnused = 0;
    uint32_t m_bases[3] = {};
    int m_forced = 0;
    bool m_inStep = true;
    bool m_stopped = false;
    // An adapter opened by the search, closed again by GoOffLine whatever the port class is by
    // then.
    bool m_usbOpen = false;
    bool m_foundByProbe = false;
    // The request (platform/Request.h) in which the unplugged adapter was told of; none
    // since the link last worked.
    std::optional<uint64_t> m_lossToldIn;
    uint64_t m_linkFailures = 0;
    int m_quiet = 0;
    int m_held = 0;

    std::function<std::string()> m_lossText;
    DriverFactory m_driverFactory;
    std::unique_ptr<IPortDriver> m_driver;
    std::unique_ptr<ILinkTransport> m_parallel;
    std::unique_ptr<IUsbLink> m_usb;
    std::unique_ptr<ILinkTransport> m_attached;
};

// The main frame's port, which protocol objects attach to; null until the frame sets it.
void SetMainComPort(CComPort* port);
CComPort* GetMainComPort();
