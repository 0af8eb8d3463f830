#pragma once
// "Device Type Selection by Silicon Signature": before the automatic type selection reads
// the signature of the device in the socket, the user confirms its kind (only EPROMs, flash
// and EEPROMs can be recognised) and whether it sits in the SK570 adapter.

#include <cstdint>

// What the dialog asks of the controller that runs the selection.
class IAutoTypeController {
public:
    virtual ~IAutoTypeController() = default;
    // Runs an operation in its report; 0 when it did not run through.
    virtual int RunOperation(int operationCode) = 0;
    // The adapter the signature read and the lookup that follows use: 570 or 0.
    virtual void SetAutoTypeAdapter(uint16_t adapter) = 0;
};

class CTypeBySigDlg {
public:
    static constexpr unsigned kHelpText = 3521;
    static constexpr uint16_t kSk570 = 570;

    void SetCtrlAndOperation(IAutoTypeController* controller, int operation) {
        m_controller = controller;
        m_operation = operation;
    }

    // Runs the dialog through the installed windows; IDOK when the operation ran.
    int DoModal();
    // The "Using SK570" box was clicked.
    void SetUsingSk570(bool on);
    // OK: the stored operation runs; the dialog then closes whatever its result.
    void Ok();

private:
    IAutoTypeController* m_controller = nullptr;
    int m_operation = 0;
};
