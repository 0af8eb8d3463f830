#pragma once
// The "Manual Programming" dialog without its window: the user steps through the device's
// addresses (in device words), sees each location read back from the device, and programs one
// location at a time. After a programming error the dialog stays in an error state (Prog, Up
// and Down disabled, Reset shown) until Reset.

#include <cstdint>
#include <string>

class CDeviceTypeDlg;

// What the dialog asks of the controller that programs the locations.
class IManualProgrammer {
public:
    virtual ~IManualProgrammer() = default;
    virtual const CDeviceTypeDlg& ManualDevice() const = 0;
    // The controller's status allows programming.
    virtual bool ManualStatusOk() const = 0;
    // Reads count bytes at a byte address; bytes the device does not give stay as they are.
    virtual void ManualRead(uint32_t byteAddress, uint8_t* bytes, uint32_t count) = 0;
    // Programs the bytes at a byte address as one download: 1 exchanged (result is the
    // transfer result), 0 when an exchange failed after its message.
    virtual int ManualWrite(uint32_t byteAddress, const uint8_t* bytes, uint32_t count,
                            int& result) = 0;
    // Reset after an error, and Done or the close box (the Vireo returns to idle).
    virtual void ManualReset() {}
    virtual void ManualDone() {}
};

class CManualProgDlg {
public:
    static constexpr uint32_t kHelpTextId = 3522;
    static constexpr const char* kProgrammingError = "Programming Error";

    explicit CManualProgDlg(IManualProgrammer& programmer) : m_programmer(programmer) {}

    // Runs the window; its result.
    int DoModal();

    // ---- What the window calls -----------------------------------------------------------
    // Unit, highest and lowest address; the lowest address shown and read back.
    void OnInitDialog();
    // The address edit changed: parsed (an invalid text brings the old address back), kept
    // within lowest..highest, and the location read back.
    void OnChangeAddress(const std::string& text);
    // The data edit changed: the text is kept until Prog reads it.
    void OnChangeData(const std::string& text) { m_dataText = text; }
    void OnUp();
    void OnDown();
    // Programs the data at the address, then reads the location back.
    void OnProg();
    void OnReset();
    // Done and the close box.
    void OnDone();

    const std::string& AddressText() const { return m_addressText; }
    const std::string& DataText() const { return m_dataText; }
    const std::string& StatusText() const { return m_statusText; }
    // The error state: Prog, Up and Down disabled, Reset shown.
    bool InErrorState() const { return m_errorState; }
    uint32_t GetAddress() const { return m_address; }
    uint16_t GetData() const { return m_data; }
    uint32_t GetUnit() const { return m_unit; }
    uint32_t GetHighest() const { return m_highest; }
    uint32_t GetLowest() const { return m_lowest; }

private:
    // 1 to 8 hexadecimal digits; otherwise the old address comes back with a sound.
    bool ParseAddress(const std::string& text);
    // 1 to 2 x unit hexadecimal digits; otherwise the old data comes back with a sound.
    bool ParseData(const std::string& text);
    void ReadBack();
    void ShowAddress();
    void ShowData();
    std::string DataFormat(uint32_t value) const;

    IManualProgrammer& m_programmer;
    uint32_t m_address = 0;
    uint16_t m_data = 0;
    uint32_t m_highest = 0;
    uint32_t m_lowest = 0;
    uint32_t m_unit = 1;
    std::string m_statusText;
    std::string m_addressText;
    std::string m_dataText;
    bool m_errorState = false;
};
