/*
 * Ties the tool, logging, tip and about commands to the main frame. RegisterToolCommands hands the
 * frame one function for each command; these run later, when the command is called, and look up
 * the active document, the profile and the device state afresh each time. The calculator and
 * editor go out as separate programs, while the other commands build a model on the stack and run
 * a modal window over it.
 */
#include "app/ToolCommands.h"

#include "app/AboutDlg.h"
#include "app/AboutWindow.h"
#include "app/DocManager.h"
#include "app/EventLogDlg.h"
#include "app/EventLogWindow.h"
#include "app/ExternalPrograms.h"
#include "app/MainFrame.h"
#include "app/TipDlg.h"
#include "app/TipWindow.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "devices/DeviceTypeDlg.h"
#include "link/UsbLink.h"
#include "platform/CurrentDevice.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/Version.h"
#include "ui/CommandTable.h"

namespace {

const char* const kCalculatorKey = "Calculator";
// Both editor commands use this key, so one configured editor serves them.
const char* const kEditorKey = "Editor";
const std::vector<std::string> kCalculators = {"gnome-calculator", "kcalc", "galculator",
                                               "qalculate-gtk", "xcalc"};
const std::vector<std::string> kEditors = {"qeed", "ghex", "okteta"};

// The active object window's file, when its buffer was read from one.
CObjDoc* FileBackedDocument(CDocManager& documents) {
    CObjDoc* document = documents.ActiveObjectDocument();
    // Null comes back in three cases: no object window is active, its buffer has no reader, or the
    // reader is not in the READ_OPEN state.
    const CObjFileRead* reader = document ? document->GetObjFile().GetReader() : nullptr;
    return reader && reader->GetReadState() == READ_OPEN ? document : nullptr;
}

// Collects a snapshot: a device or link that changes while the About box is open does not alter
// the facts already gathered.
AboutFacts GatherFacts(CMainFrame& frame) {
    AboutFacts facts;
    facts.programVersion = GetProgramVersion();
    facts.connectionMode = Shell().connectionMode;
    facts.family = Shell().family;
    facts.model = Shell().model;
    // Only a family whose About box shows its device's data numbers gives them.
    ICurrentDevice* current =
        FamilyRow(Shell().family).aboutDeviceNumbers ? GetFamilyDevice(Shell().family) : nullptr;
    // A cast from null gives null, so this one test covers a family that shows no numbers, a
    // family without a device and a device of another class. A device whose type is not set yet is
    // passed over as well.
    if (auto* device = dynamic_cast<CDeviceTypeDlg*>(current); device && device->IsTypeSet()) {
        facts.deviceNumbers = true;
        facts.logicNumber = device->GetLogicNumber();
        facts.extensionNumber = device->GetExtensionNumber();
        facts.transform = device->GetDeviceInfo().TransformNumber;
        facts.actualTransform = device->GetActualTransform();
        facts.eMap = device->GetDeviceInfo().EMapNumber;
    }
    CComPort& port = frame.GetComPort();
    facts.driverVersion = port.GetDriverVersion();
    facts.usbSerial = port.GetUsbAdapterSerial();
    // Without a USB link the library version keeps its initial value.
    if (IUsbLink* usb = port.GetUsbLink())
        facts.usbLibraryVersion = usb->DllGetVersion();
    CAboutDlg::ReadPlatform(facts);
    return facts;
}

void Logging(CMainFrame& frame) {
    CEventLogDlg dialog;
    // A profile without this entry counts as logging on, here and in the menu's check rule.
    dialog.m_logging = GetProfileInt("Settings", "Logging", 1) == 1 ? 1 : 0;
    CEventLogWindow window(
        dialog, EventLog().GetPath(),
        [](const std::string& to, const std::string& subject, const std::string& text,
           const std::string& attachment) {
            return ExternalPrograms::ComposeMail(to, subject, text, attachment);
        },
        &frame);
    // Any other way out of the window leaves both the profile and the running log as they were.
    if (window.exec() != QDialog::Accepted)
        return;
    WriteProfileInt("Settings", "Logging", dialog.m_logging ? 1 : 0);
    // Written while the log is still as it was: the OFF line is the last before it stops.
    EventLog().Write(std::string("> Switching logging ") + (dialog.m_logging ? "ON" : "OFF"),
                     LOG_LINE);
    EventLog().Open(dialog.m_logging);
}

} // namespace

void RegisterToolCommands(CMainFrame& frame) {
    // The handlers outlive this call. Capturing docs by reference is still sound, since it is
    // itself a reference and the capture binds to the frame's document manager, not to a local;
    // that manager and the frame must live as long as the handlers.
    CDocManager& docs = frame.Documents();
    frame.SetHandler(ID_TOOLS_CALCULATOR, [] {
        EventLog().Write("> Called up Calculator", LOG_LINE);
        ExternalPrograms::Start(ExternalPrograms::ConfiguredCommand(kCalculatorKey, kCalculators),
                                {}, kCalculatorKey);
    });
    // The handler repeats the test of the second function, so the path is never taken from a null
    // document if the active window has changed in between.
    frame.SetHandler(
        ID_TOOLS_EDIT_CURRENT_FILE,
        [&docs] {
            if (CObjDoc* document = FileBackedDocument(docs))
                ExternalPrograms::Start(ExternalPrograms::ConfiguredCommand(kEditorKey, kEditors),
                                        {document->GetObjFile().GetPathName()}, kEditorKey);
        },
        [&docs] { return FileBackedDocument(docs) != nullptr; });
    frame.SetHandler(ID_TOOLS_OBJECT_EDITOR, [] {
        ExternalPrograms::Start(ExternalPrograms::ConfiguredCommand(kEditorKey, kEditors), {},
                                kEditorKey);
    });
    frame.SetHandler(ID_SETTINGS_LOGGING, [&frame] { Logging(frame); });
    frame.SetCheckRule(ID_SETTINGS_LOGGING,
                       [] { return GetProfileInt("Settings", "Logging", 1) != 0; });
    // The tip is declared before the window that refers to it, so it is destroyed after it. Its
    // destructor then stores the reading place, however the window was closed.
    frame.SetHandler(ID_APP_TIP, [&frame] {
        CTipDlg tip;
        CTipWindow window(tip, &frame);
        window.exec();
    });
    frame.SetHandler(ID_APP_ABOUT, [&frame] {
        CAboutDlg about(GatherFacts(frame));
        CAboutWindow window(about, &frame);
        window.exec();
    });
}
