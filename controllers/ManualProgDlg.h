#pragma once
// "Manual Programming": the user steps through the device's addresses, sees each location as
// the device reads back, and programs one location at a time. After a refused write the
// dialog stays in an error state (Prog, Up and Down disabled, Reset shown) until Reset.

#include <cstdint>
#include <functional>
#include <string>

class CDeviceTypeDlg;

// What the dialog asks of the controller it serves (the Vireo's, or the Garnet's).
class IManualProgrammer {
public:
    virtual ~IManualProgrammer() = default;
    virtual CDeviceTypeDlg& DeviceModel() = 0;
    // The programmer's status lets the socket be worked on.
    virtual int IsStatusOk() const = 0;
    // Reads count bytes from the byte address, without a report; false when nothing came.
    virtual bool ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) = 0;
    // Programs the bytes at the byte address as one download. False when an exchange failed
    // (its message shown); otherwise result is the transfer result.
    virtual bool ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                                 int& result) = 0;
    // Reset after a refused write: the programmer back to idle with a fresh status, so that
    // the next write is tried.
    virtual void ResetAfterError() = 0;
    // Done, or the window closed: the programmer back to idle.
    virtual void EndManual() = 0;
};

class CManualProgDlg {
public:
    static constexpr uint32_t kHelpTextId = 3522;

    void SetController(IManualProgrammer* controller) { m_controller = controller; }

    // Opens the dialog through the installed windows; the dialog's result.
    int DoModal();
    // The opening: the unit and the device's lowest and highest addresses; the lowest
    // address is shown and read back.
    void OnInitDialog();

    // The user changed the address text, which stays as typed: a valid address within the
    // device is read back; one past the device's end becomes its last address, shown so, with
    // the exclamation sound. A text that is no address is refused with the sound (the text
    // before it stays); an empty text, or one still below the device's first address, is
    // not an address yet and changes nothing until the user leaves the box.
    void OnChangeAddress(const std::string& text);
    // The user left the address box (or pressed Enter): it shows the address in force again,
    // an address typed below the device's first one becoming the first, with the sound.
    void OnAddressEditFinished();
    // The user changed the data text; it is read when Prog is pressed.
    void SetDataText(const std::string& text) { m_dataText = text; }
    void OnUp();
    void OnDown();
    void OnProg();
    void OnReset();
    // Done, and the window's close box.
    void OnOK();
    void OnClose();

    // What the window shows.
    const std::string& GetAddressText() const { return m_addressText; }
    const std::string& GetDataText() const { return m_dataText; }
    const std::string& GetStatusText() const { return m_statusText; }
    const std::string& GetHelpText() const { return m_helpText; }
    // Prog, Up and Down are enabled (not after a refused write until Reset).
    bool AreStepsEnabled() const { return !m_error; }
    bool IsResetShown() const { return m_error; }
    uint32_t GetAddress() const { return m_address; }
    uint16_t GetData() const { return m_data; }
    // The data shown was read from the device (not after a failed read).
    bool IsDataRead() const { return m_dataRead; }
    uint32_t GetHighest() const { return m_highest; }
    uint32_t GetLowest() const { return m_lowest; }
    uint32_t GetUnit() const { return m_unit; }

    // Called whenever what the window shows changed while the model works (the status line,
    // the busy data text), so that it is painted at once.
    std::function<void()> onChanged;

private:
    void SetStatusText(const std::string& text);
    // Reads the address in force at the address; the text shown as it is.
    void GoTo(uint32_t address);
    bool ParseData();
    void ShowAddress() { m_addressText = FormatAddress(m_address); }
    void ShowData();
    void ReadBack();
    static std::string FormatAddress(uint32_t address);
    void Changed() const {
        if (onChanged)
            onChanged();
    }

    uint32_t m_address = 0;
    uint16_t m_data = 0;
    uint32_t m_highest = 0;
    uint32_t m_lowest = 0;
    IManualProgrammer* m_controller = nullptr;
    uint32_t m_unit = 1;
    std::string m_statusText;
    std::string m_addressText;
    std::string m_dataText;
    std::string m_helpText;
    bool m_dataRead = false;
    bool m_error = false;
};
