#pragma once
// What the main window asks of the controller of the programmer family in force, whichever
// family it is: connection, the current-device model, the programmer settings, what the
// programmer bar shows and the script entry points.

class CDeviceTypeDlg;
class CProgSettingsDlg;
class IScriptController;

class IProgrammerController {
public:
    virtual ~IProgrammerController() = default;

    // The model the main window found, then the connection; the device in force shown in the
    // status bar (none when none is selected).
    virtual void Start(int model) = 0;
    virtual int Disconnect() = 0;
    // The settings of the model (slot -1) kept when the programmer is given up.
    virtual void SaveModelSettings() = 0;

    virtual CDeviceTypeDlg& GetDeviceTypeDlg() = 0;
    virtual CProgSettingsDlg& GetProgSettings() = 0;
    // The device type selection dialog on this controller's model.
    virtual int ChooseDeviceType() = 0;

    // The programmer bar's indicators: a device is selected and serial numbering, or an
    // Auto special function, applies to the next Program.
    virtual bool SerialArmed() = 0;
    virtual bool SpecialArmed() = 0;

    // The script entry points; null for a family without scripts.
    virtual IScriptController* Scripts() { return nullptr; }
};
