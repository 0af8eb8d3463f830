#pragma once
// The Mode Selection dialog's model: which port the programmer is on (LPT1 to LPT3 or USB)
// and what to do (connect, demo, off line, abort). Its opening works out from what the link
// has which controls show, which are enabled and which are checked; a choice other than abort
// is stored in "Communications".

#include <cstdint>
#include <string>

class CComPort;

class CModeSelectDlg {
public:
    // The four radio buttons, one of which is checked at most.
    enum Radio : int {
        RADIO_NONE = -1,
        RADIO_LPT1 = 0,
        RADIO_LPT2 = 1,
        RADIO_LPT3 = 2,
        RADIO_USB = 3,
    };
    static constexpr int kLptCount = 3;
    // The hint beside Connect and the words on the other modes.
    static constexpr uint32_t kHintTextId = 3523;
    static constexpr uint32_t kModesTextId = 3524;

    // What the link selection gives before the dialog opens.
    void SetComPort(CComPort* port) { m_port = port; }
    void SetUsbAvailable(int available) { m_usbAvailable = available; }
    void SetDriverOpen(int open) { m_driverOpen = open; }
    void SetPortClass(int portClass) { m_portClass = portClass; }

    // What the link selection takes afterwards.
    int GetMode() const { return m_mode; }
    int GetLptIndex() const { return m_lptIndex; }
    int GetPrinterFlag() const { return m_printerFlag; }
    int GetForceFlag() const { return m_forceFlag; }
    int GetPortClass() const { return m_portClass; }

    // Opens the dialog through the installed windows; the mode chosen.
    int DoModal();
    // The opening: texts, and the controls shown, enabled and checked.
    void OnInitDialog();

    // What the window shows.
    const std::string& GetHintText() const { return m_hintText; }
    const std::string& GetModesText() const { return m_modesText; }
    // The LPT radios, their address fields and the force box; "Not Available" otherwise.
    bool IsParallelShown() const { return m_parallelShown; }
    bool AreAddressesShown() const { return m_addressesShown; }
    bool IsRadioEnabled(int radio) const;
    // "%03X" of LPT1..LPT3's base (index 0..2), "  -" when there is none.
    const std::string& GetAddressText(int lpt) const;
    bool IsAddressEnabled(int lpt) const;
    int GetCheckedRadio() const { return m_checked; }
    bool IsPrinterChecked() const { return m_printerChecked; }
    bool IsForceChecked() const { return m_forceChecked; }
    // Connecting needs a transport: without the driver and the usb library only demo, off
    // line and abort remain.
    bool IsConnectEnabled() const { return m_driverOpen || m_usbAvailable; }

    // The user's edits.
    void CheckRadio(int radio);
    void SetPrinterChecked(bool checked) { m_printerChecked = checked; }
    void SetForceChecked(bool checked) { m_forceChecked = checked; }

    // Connect (1), Demo (2), Off Line (3): the mode, then the choices are stored.
    void Choose(int mode);
    // Abort: mode 4 (the program closes), nothing stored.
    void Abort();
    // Escape: nothing chosen (mode 0), nothing stored; the dialog alone is left.
    void Cancel();
    // The checked radio gives the LPT index and port class (none checked: both unchanged);
    // the boxes give the printer and force flags; all is written to "Communications".
    void SaveChoices();

private:
    void InitParallel(uint32_t portCount);

    CComPort* m_port = nullptr;
    int m_lptIndex = 0;
    int m_mode = 0;
    int m_printerFlag = 0;
    int m_forceFlag = 0;
    int m_portClass = 0;
    int m_usbAvailable = 0;
    int m_driverOpen = 0;

    std::string m_hintText;
    std::string m_modesText;
    bool m_parallelShown = true;
    bool m_addressesShown = true;
    bool m_radioEnabled[4] = {};
    std::string m_addressText[kLptCount];
    bool m_addressEnabled[kLptCount] = {};
    int m_checked = RADIO_NONE;
    bool m_printerChecked = false;
    bool m_forceChecked = false;
};
