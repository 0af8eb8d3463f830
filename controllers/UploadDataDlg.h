#pragma once
// The "Upload Data" dialog's model: what the Halcyon uploads into a new object window, the
// RAM buffer or one socket's device, and up to which address. Addresses are in the device's
// units (words for a 16-bit device). With one master in the RAM the upload may take only the
// addresses the device needs; with several it takes every address up to the highest, which
// covers all the masters.
//
// Opening asks the programmer which sockets hold a usable device ("HK", then "HI"). OK refuses
// a highest address beyond the source (message 126; 430 for a RAM upload without RAM) and keeps
// the dialog open; otherwise it gives the controller the highest byte address, the source and
// whether all addresses are wanted.

#include "controllers/HexAddressEdit.h"

#include <array>
#include <cstdint>
#include <string>

class CHalcyonCtrl;

class CUploadDataDlg {
public:
    explicit CUploadDataDlg(CHalcyonCtrl& controller) : m_controller(controller) {}

    // Opens the dialog through the installed windows: IDOK once OK was accepted.
    int DoModal();
    void OnInitDialog();

    // ---- What the dialog shows ---------------------------------------------------------------
    const std::string& GetHelpText() const { return m_help; }
    // 1 byte addresses, 2 word addresses.
    int GetUnit() const { return m_unit; }
    int GetSplitFactor() const { return m_splitFactor; }
    // Bytes of the device (end of memory area 3, plus one).
    uint64_t GetDeviceSize() const { return m_deviceSize; }
    // The RAM buffer (0x30) or socket 0 to 15.
    int GetSource() const { return m_source; }
    // Sockets of the model; each offered when the programmer found it usable.
    int GetSocketCount() const { return m_sockets; }
    bool IsSocketEnabled(int socket) const;
    // "All addresses up to highest specified" is checked; the edit is then enabled.
    bool IsAllAddresses() const { return m_all; }
    // "Only addresses needed by current device" can be chosen (one master).
    bool IsOnlyNeededEnabled() const { return m_splitFactor == 1; }
    const std::string& GetHighestText() const { return m_highest.Text(); }
    uint32_t GetHighest() const { return m_highest.Value(); }

    // ---- What the user does ------------------------------------------------------------------
    void OnRamBuffer();
    void OnSocket(int socket);
    void OnAllAddresses();
    void OnOnlyNeeded();
    // The edit's text changed: taken when it is at most 8 hex digits (empty keeps the value),
    // else written back with a beep.
    void OnChangeHighest(const std::string& text);
    // The user left the edit: it shows the highest address again (an emptied one, say).
    void OnHighestEditFinished() { m_highest.Settle(); }
    // OK: true when the choice was given to the controller.
    bool OnOK();

private:
    // The highest address of the source in units: all of the RAM's masters, or one device.
    uint32_t SourceHighest(bool ram) const;

    CHalcyonCtrl& m_controller;
    std::string m_help;
    bool m_all = false;
    CHexAddressEdit m_highest;
    int m_source = 0x30;
    int m_unit = 1;
    int m_splitFactor = 1;
    uint64_t m_deviceSize = 0;
    int m_sockets = 0;
    std::array<bool, 16> m_socketEnabled{};
};
