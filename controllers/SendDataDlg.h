#pragma once
// "Send Data to Programmer Buffer": before the Halcyon downloads the object file into its RAM
// buffer, the user gives the buffer address range, the file address range that matches it
// and whether the buffer is cleared first. Its OK stores the transfer in the controller and
// starts the download there.

#include "controllers/LinkedRanges.h"

#include <cstdint>
#include <string>

class CDeviceTypeDlg;

// What the dialog asks of the controller it serves (the Halcyon's).
class ISendDataController {
public:
    virtual ~ISendDataController() = default;
    virtual CDeviceTypeDlg& DeviceModel() = 0;
    // The programmer's RAM buffer, in bytes.
    virtual uint32_t GetRamBufferSize() = 0;
    // The programmer-RAM split factor of the programmer settings: 1, 2, 4 or 8.
    virtual uint32_t GetSplitFactor() const = 0;
    // The transfer, in bytes.
    virtual void SetTransferBufferStart(uint32_t bytes) = 0;
    virtual void SetTransferLength(uint32_t bytes) = 0;
    virtual void SetTransferFileStart(uint32_t bytes) = 0;
    virtual void SetTransferClear(int clear) = 0;
    // Starts an operation by its code.
    virtual int RunOperation(int operationCode) = 0;
};

class CSendDataDlg {
public:
    static constexpr uint32_t kHelpTextId = 3530;
    // The programmer memory a device needs (memory area 4).
    static constexpr int kProgrammerMemoryArea = 4;

    void SetController(ISendDataController* controller, int operationCode) {
        m_controller = controller;
        m_operationCode = operationCode;
    }

    // Opens the dialog through the installed windows; after its OK, checks the range and
    // starts the download. The dialog's result.
    int DoModal();
    // The opening: the unit, the split factor and the highest address, the whole range
    // offered, and the buffer cleared first.
    void OnInitDialog();

    void Edit(CLinkedRanges::Field field, const std::string& text) { m_ranges.Edit(field, text); }
    void SetClear(bool clear) { m_clear = clear; }
    // OK, once the dialog has closed: the range checked against the programmer's RAM (message
    // 126 when it does not fit, and nothing runs), stored, and the download started.
    // 1 when the download was started.
    int OnOK();

    const CLinkedRanges& Ranges() const { return m_ranges; }
    const std::string& GetHelpText() const { return m_helpText; }
    bool IsClear() const { return m_clear; }
    // Word addresses (a 16-bit device), else byte addresses.
    bool IsWordUnit() const { return m_unit == 2; }
    uint32_t GetUnit() const { return m_unit; }
    uint32_t GetHighest() const { return m_highest; }
    uint32_t GetSplitFactor() const { return m_splitFactor; }

private:
    ISendDataController* m_controller = nullptr;
    int m_operationCode = 0;
    CLinkedRanges m_ranges;
    uint32_t m_highest = 0;
    bool m_clear = true;
    uint32_t m_unit = 1;
    uint32_t m_splitFactor = 1;
    std::string m_helpText;
};
