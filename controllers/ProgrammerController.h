#pragma once
// What the main window asks of the controller of the programmer family in force, whichever
// family it is: connection, the current-device model, the programmer settings, what the
// programmer bar shows, the operations of the programmer commands and the script entry points.
//
// A new family of host-protocol programmers touches these files and no other:
// - platform/ShellState.h: its family and model numbers (kFamilyCount follows the last);
// - platform/ProgrammerFamilies.cpp: its family row (name, host protocol, gang, and the
//   columns it reads: special dialogs and their kind, adapters, transforms, script language,
//   protocol dialect; script rules, the event log of script runs among them; the programmer
//   settings it keeps and sends; a RAM buffer, fuse maps, the blank value as the device's data
//   mask, selection by signature and by code, the About box's device numbers, the text of the
//   commands it never offers) and a row per model (name = identity text, sockets, demo choice,
//   the support bit of the device list); the compiler refuses a row without them;
// - controllers/<Family>Ctrl.{h,cpp}: a CHostProgrammerCtrl with its HostFamilyTraits row,
//   ApplyDeviceType and the bodies RunOperation runs (bodies may go in files of their own); a
//   family with a RAM buffer hands Shell().bufferClearSettings its setting under its family, as
//   the Halcyon's does. Every body says how it ended: FinishBody at the end of its report,
//   NoteBodyEnded when it closes its report at once, DeclinedByOperator when the operator
//   answered it off. One that returns 0 without any of them is taken as stopped by a failed
//   step (COperationFrame): a failed operation, its device a reject. The controller tests'
//   harness fails a test whose body was taken so without a box that tells why;
// - app/MainFrame.{h,cpp}: its controller, a member, named in the list the constructor files
//   by family (MainFrameTest fails for a family row without one); its documents reach it
//   through the controller base, which registers it for its family, bounded by the rows, and
//   hears every close;
// - ui/CommandTable.cpp: its cell in each programmer command's row (a row without it does not
//   compile);
// - cmake/QelUnity.cmake: its files that repeat another family file's private names (copies of
//   controllers/VireoCtrl.cpp or VireoProgram.cpp, which are built alone already) among the
//   files built alone; a clash shows as a redefinition error in the batched build.
// The device list, the scripts, the reports, the settings, the special functions, the adapters
// and the emulator read the rows. A model that takes another model's devices shares its
// support bit; one with devices of its own takes a new bit, and the device list
// (data/devices/) names the model or "All" and its family. A family whose special-function
// dialogs, adapters, transforms, script language or protocol dialect are its own adds a column
// (kFamilyColumns): a cell to each per-column row (specials/SpecialLaunch.cpp,
// specials/SpecialDefaults.cpp, devices/AdapterCodes.cpp, devices/Xforms,
// script/ScriptKeywords.cpp, script/ScriptDeviceStatements.cpp, formats/FormatTable.cpp) and
// its dialect to the emulator; a SPECIAL AUTO of special family 16 follows the Vireo's dialogs
// by that column (script/ScriptSpecialStatements.cpp). Data, an emulated model and tests are
// its own files; FamilyRowsTest checks what its row names.
//
// What still goes by a family's or a model's name outside its own files, and where:
// - app/MainFrame.cpp, ConnectOnLine: a programmer found by probing the port is a Pelican, and
//   one that names no model leaves the Vireo in force; link/DemoModeDlg.cpp: the demo-mode
//   dialog opens on the Vireo. Both choose a family, and compare none.
// - The Halcyon models' master/split layouts, the source of their masters and their range
//   edits go by model number (controllers/ProgSettingsDlg.cpp, ProgSettingsEdits.cpp,
//   controllers/ui/ProgSettingsWindow.cpp), as do their gang report layouts
//   (controllers/GangReportLayout.cpp): a new model with a RAM buffer or sockets of its own
//   touches those.
// The family-facts test (cmake/CheckFamilyFacts.cmake) refuses a comparison of a family number
// anywhere else but platform/ and a family's own files; it allows devices/DeviceChecksum.cpp,
// whose bound is a device record's special-function family, no programmer's.

class CDeviceTypeDlg;
class CProgSettingsDlg;
class IDeviceTypeOwner;
class IScriptController;

class IProgrammerController {
public:
    virtual ~IProgrammerController() = default;

    // The family (FAMILY_...) whose programmers this controller drives.
    virtual int Family() const = 0;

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
    // What owns the device type: automatic selection by the device's signature.
    virtual IDeviceTypeOwner& DeviceTypeOwner() = 0;

    // The operations the programmer commands call, by the names the families give them. The
    // command table (ui/CommandTable.cpp) says which of them each family has; one a family
    // lacks does nothing.
    virtual int ReadDevice() { return 0; }
    virtual int BlankCheck() { return 0; }
    virtual int Checksum() { return 0; }
    // compare: the differences of device and file, as a report, instead of a verify.
    virtual int VerifyDevice(int /*compare*/) { return 0; }
    virtual int EraseDevice() { return 0; }
    virtual int ProgramDevice() { return 0; }
    virtual int OnSpecial() { return 0; }
    virtual int OpenSerialNumbering() { return 0; }
    virtual int ManualProgram() { return 0; }
    virtual int AppendProgram() { return 0; }
    virtual int ShowLastReport() { return 0; }
    // The programmer's own RAM buffer.
    virtual int UploadData() { return 0; }
    virtual int DownloadData() { return 0; }
    virtual int RamBufferFunctions() { return 0; }
    // JTAG players. PlayJam's index: an action of the file, or one of these.
    enum : int { JAM_INTERACTIVE = -2, JAM_DEFAULT_FLOW = -1 };
    virtual int PlayJam(int /*index*/) { return 0; }
    virtual int OnPlayXsvf() { return 0; }

    // The programmer bar's indicators: a device is selected and serial numbering, or an
    // Auto special function, applies to the next Program.
    virtual bool SerialArmed() = 0;
    virtual bool SpecialArmed() = 0;

    // The script entry points; null for a family without scripts.
    virtual IScriptController* Scripts() { return nullptr; }
};
