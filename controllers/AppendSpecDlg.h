#pragma once
// The "Append Program Specification" dialog without its window: a device address range and a
// file address range of the same length, in device words, edited as hexadecimal texts. OK
// stores the range in bytes into the controller and then runs the append operation on it.

#include <array>
#include <cstdint>
#include <string>

class CDeviceTypeDlg;

// What the dialog asks of the controller whose append it specifies.
class IAppendRangeOwner {
public:
    virtual ~IAppendRangeOwner() = default;
    virtual const CDeviceTypeDlg& AppendDevice() const = 0;
    // The append range in bytes.
    virtual void GetAppendRange(uint32_t& deviceStart, uint32_t& length,
                                uint32_t& fileStart) const = 0;
    virtual void StoreAppendRange(uint32_t deviceStart, uint32_t length, uint32_t fileStart) = 0;
    // Runs an operation code on the controller (the append's start).
    virtual int RunAppendOperation(int operationCode) = 0;
};

class CAppendSpecDlg {
public:
    // The edits: device from (1099), device to (1100), file from (1101), file to (1010).
    enum Field : int { DEVICE_FROM = 0, DEVICE_TO = 1, FILE_FROM = 2, FILE_TO = 3 };
    static constexpr uint32_t kHelpTextId = 3520;

    CAppendSpecDlg(IAppendRangeOwner& owner, int operationCode)
        : m_owner(owner), m_operationCode(operationCode) {}

    // Runs the window; after OK the operation runs on the stored range. The window's result.
    int DoModal();

    // ---- What the window calls -----------------------------------------------------------
    // The unit, the device top and the four fields from the controller's append range.
    void OnInitDialog();
    // The user changed a field's text: it is parsed (an invalid text brings the old value
    // back with a beep), and the field of the other range that keeps both ranges the same
    // length follows.
    void OnChange(Field field, const std::string& text);
    // OK: a reversed range or one beyond the device top shows message 126 and answers false
    // (the dialog stays open); otherwise the range is stored in bytes and true.
    bool OnOK();

    const std::string& Text(Field field) const { return m_text[field]; }
    uint32_t Value(Field field) const { return m_value[field]; }
    uint32_t GetUnit() const { return m_unit; }
    uint32_t GetDeviceTop() const { return m_deviceTop; }

    // 1 to 8 hexadecimal digits.
    static bool IsHexText(const std::string& text);

private:
    // Reads the field's text into its value: false (the old value shown again, a beep) when
    // it is not 1 to 8 hexadecimal digits.
    bool ParseHexEdit(Field field, const std::string& text);
    // Shows the value, unless the field already reads as that value.
    void ShowHexValue(Field field, uint32_t value);

    IAppendRangeOwner& m_owner;
    int m_operationCode;
    uint32_t m_unit = 1;
    uint32_t m_deviceTop = 0;
    std::array<uint32_t, 4> m_value{};
    std::array<std::string, 4> m_text;
};
