#pragma once
// The append range dialog: the device address range to program and the file address
// range to take its data from, of the same length, in device words. Its OK checks the range,
// stores it in bytes into the controller and starts the append operation there.

#include "controllers/LinkedRanges.h"

#include <cstdint>
#include <string>

class CDeviceTypeDlg;

// What the dialog asks of the controller it serves (the Vireo's, or the Garnet's).
class IAppendController {
public:
    virtual ~IAppendController() = default;
    virtual CDeviceTypeDlg& DeviceModel() = 0;
    // The append range, in bytes.
    virtual uint32_t GetAppendDeviceStart() const = 0;
    virtual uint32_t GetAppendLength() const = 0;
    virtual uint32_t GetAppendFileStart() const = 0;
    virtual void SetAppendDeviceStart(uint32_t bytes) = 0;
    virtual void SetAppendLength(uint32_t bytes) = 0;
    virtual void SetAppendFileStart(uint32_t bytes) = 0;
    // Starts an operation by its code.
    virtual int RunOperation(int operationCode) = 0;
};

class CAppendSpecDlg {
public:
    static constexpr uint32_t kHelpTextId = 3520;

    void SetController(IAppendController* controller, int operationCode) {
        m_controller = controller;
        m_operationCode = operationCode;
    }

    // Opens the dialog through the installed windows; after its OK, runs the operation.
    // The dialog's result.
    int DoModal();
    // The opening: the unit and the highest device address of the device, and the four
    // addresses from the controller's append range.
    void OnInitDialog();

    // The user changed one of the four addresses.
    void Edit(CLinkedRanges::Field field, const std::string& text) { m_ranges.Edit(field, text); }
    // Program: false, with message 126, when the range does not fit; true when the range was
    // stored and the dialog ends.
    bool OnOK();
    // Stores device words from..to, from file word fileFrom, into the controller in bytes:
    // false, with message 126, when the range is reversed or leaves the device (or the file
    // range would run past the last address).
    static bool StoreRange(IAppendController& controller, uint32_t from, uint32_t to,
                           uint32_t fileFrom);

    const CLinkedRanges& Ranges() const { return m_ranges; }
    CLinkedRanges& Ranges() { return m_ranges; }
    const std::string& GetHelpText() const { return m_helpText; }
    uint32_t GetDeviceTop() const { return m_deviceTop; }
    uint32_t GetUnit() const { return m_unit; }

private:
    IAppendController* m_controller = nullptr;
    int m_operationCode = 0;
    CLinkedRanges m_ranges;
    uint32_t m_deviceTop = 0;
    uint32_t m_unit = 1;
    std::string m_helpText;
};
