#pragma once
// The "Looking for programmer" dialog's model: shown while the search runs, with the port it
// looks on. The search starts only once the dialog is visible, and ends the dialog.

#include <cstdint>
#include <optional>
#include <string>

class CComPort;

class CFindProgDlg {
public:
    void SetComPort(CComPort* port) { m_port = port; }
    void SetLptIndex(int index) { m_lptIndex = index; }
    void SetPortClass(int portClass) { m_portClass = portClass; }
    // Looks on the USB adapter with this serial number alone (a reconnection).
    void SetAdapterSerial(uint32_t serial) { m_serial = serial; }
    int IsFound() const { return m_found; }
    uint32_t GetProbeWord() const { return m_probeWord; }

    // Opens the dialog through the installed windows, which run the search; the found flag.
    int DoModal();
    void OnInitDialog() { m_probeWord = 0; }

    // "USB", or "Parallel Port %d" with the LPT number.
    std::string GetPortName() const;
    // The search (CComPort::FindProgrammer, or FindOnAdapter with a serial number) with the
    // probe word; the found flag.
    int Search();

private:
    CComPort* m_port = nullptr;
    int m_found = 0;
    int m_lptIndex = 0;
    uint32_t m_probeWord = 0;
    int m_portClass = 0;
    std::optional<uint32_t> m_serial;
};
