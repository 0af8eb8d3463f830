// Script runs on a Vireo controller connected to the emulated programmer: the entry points
// with their log lines, and the settings a run changes that come back after it: the device
// type with its programmer settings, the special functions' Auto choices, the file defaults
// and the serial-number file.

#include "buffer/FileDefaults.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/StringTable.h"
#include "script/ControllerScriptHost.h"
#include "script/JobReportDlg.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptLanguage.h"
#include "script/ScriptMessages.h"
#include "script/ScriptShell.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/support/TestEnvironment.h"

#include <cstdio>
#include <functional>

namespace {

// The Vireo's host with a TYPE statement as the script language will have it: the device of
// the code is selected and the programmer settings reset to its defaults.
class CTypingVireoHost : public CControllerScriptHost {
public:
    explicit CTypingVireoHost(CVireoCtrl& ctrl) : CControllerScriptHost(ctrl), m_ctrl(ctrl) {}
    std::vector<ScriptStatement> Statements() override {
        return {{"TYPE", [this](CScriptInterpreter&, std::string_view text) {
                     const auto code = static_cast<uint16_t>(
                         std::stoul(std::string(text.substr(1)), nullptr, 16));
                     m_ctrl.SetDeviceTypeByCode(code, 0);
                     m_ctrl.GetProgSettings().ResetToDeviceDefaults();
                     typed = m_ctrl.GetDeviceTypeDlg().GetDeviceCode();
                     return 0;
                 }}};
    }
    uint16_t typed = 0;

private:
    CVireoCtrl& m_ctrl;
};

class VireoScriptRun : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        folder = MakeTestFolder("vireo-scripts");
    }

    // Runs the script with the typing host; the state of the run.
    CScriptState Run(const std::string& text, CTypingVireoHost& host) {
        WriteFileText(folder + "JOB.SCR", text);
        CScriptState state;
        CJobReportDlg report;
        report.Open();
        CScriptInterpreter run(host, state, report, ScriptShell(), folder + "JOB.SCR");
        EXPECT_EQ(run.RunScriptFile(), 1);
        return state;
    }

    std::string folder;
};

TEST_F(VireoScriptRun, TheDeviceAndItsSettingsFromBeforeTheRunComeBack) {
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
    FileDefaults().SetFormat(6);
    FileDefaults().SetFileAddress(0x400);
    CTypingVireoHost host(Ctrl());
    const size_t mark = Mark();
    Run("TYPE 2010\r\n", host);
    EXPECT_EQ(host.typed, 0x2010);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1256);
    EXPECT_EQ(emulator->GetDeviceType(), 0x1256);
    EXPECT_EQ(FileDefaults().GetFormat(), 6);
    EXPECT_EQ(FileDefaults().GetFileAddress(), 0x400u);
    // The run's reset deselected the device, the script selected its own, the end the old.
    const std::vector<std::string> lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HT2010"));
    EXPECT_FALSE(Ctrl().GetFrame().scriptRunning);
    EXPECT_FALSE(Ctrl().GetFrame().unattended);
}

TEST_F(VireoScriptRun, NoDeviceBeforeTheRunIsNoDeviceAfterIt) {
    ASSERT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0);
    CTypingVireoHost host(Ctrl());
    Run("TYPE 2010\r\n", host);
    EXPECT_EQ(host.typed, 0x2010);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0);
}

TEST_F(VireoScriptRun, TheAutoSpecialChoicesComeBack) {
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
    // The operator chose an automatic special function for this device.
    Ctrl().GetSpecialSettings().SetAutoSpecial(2, 1);
    CTypingVireoHost host(Ctrl());
    Run("TYPE 2010\r\nTYPE 1256\r\n", host);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1256);
    EXPECT_EQ(Ctrl().GetAutoSpecial(2), 1);
}

TEST_F(VireoScriptRun, TheSerialNumberFileComesBackAndTheRunHasNone) {
    CSerialNumDlg& serial = Ctrl().GetSerialNumbering();
    serial.SetFileName("C:\\JOBS\\PARTS.SNO");
    serial.SaveFavourite(-1);
    std::string during = "unset";
    class CWatchingHost : public CTypingVireoHost {
    public:
        CWatchingHost(CVireoCtrl& ctrl, std::string& seen)
            : CTypingVireoHost(ctrl), m_seen(seen), m_c(ctrl) {}
        std::vector<ScriptStatement> Statements() override {
            return {{"STATUS", [this](CScriptInterpreter&, std::string_view) {
                         m_seen = m_c.GetSerialNumbering().GetFileName();
                         return 0;
                     }}};
        }

    private:
        std::string& m_seen;
        CVireoCtrl& m_c;
    } host(Ctrl(), during);
    Run("STATUS\r\n", host);
    EXPECT_EQ(during, "");
    EXPECT_EQ(serial.GetFileName(), "C:\\JOBS\\PARTS.SNO");
    // And it is the stored choice again, for the next start.
    CSerialNumDlg reread;
    reread.SetModel(MODEL_VIREO);
    reread.LoadFavourite(-1);
    EXPECT_EQ(reread.GetFileName(), "C:\\JOBS\\PARTS.SNO");
}

// The operator's serial-number file is read again when a run ends, and a file that can no
// longer be read is reported then, once.
TEST_F(VireoScriptRun, TheSerialNumberFileIsReadAgainWhenTheRunEnds) {
    const struct {
        const char* name;
        bool deleted;
    } cases[] = {{"the file is still there", false}, {"the file went away during the run", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSerialNumDlg& serial = Ctrl().GetSerialNumbering();
        serial.NewFile();
        serial.SetAutoProgram(true);
        ASSERT_TRUE(serial.SaveFileAs(folder + "PARTS"));
        const std::string path = serial.GetFileName();
        size_t boxesDuring = 0;
        class CRemovingHost : public CTypingVireoHost {
        public:
            CRemovingHost(CVireoCtrl& ctrl, std::function<void()> status)
                : CTypingVireoHost(ctrl), m_status(std::move(status)) {}
            std::vector<ScriptStatement> Statements() override {
                return {{"STATUS", [this](CScriptInterpreter&, std::string_view) {
                             m_status();
                             return 0;
                         }}};
            }

        private:
            std::function<void()> m_status;
        } host(Ctrl(), [&] {
            if (c.deleted)
                std::remove(path.c_str());
            boxesDuring = Ui().boxes.size();
        });
        Ui().boxes.clear();
        Run("STATUS\r\n", host);
        EXPECT_EQ(boxesDuring, 0u);
        EXPECT_EQ(serial.GetFileName(), path);
        EXPECT_EQ(serial.IsLoaded(), !c.deleted);
        if (c.deleted) {
            ASSERT_EQ(Ui().Errors().size(), 1u);
            EXPECT_EQ(Ui().Errors()[0],
                      LoadString(IDS_SCRIPT_CANT_OPEN) + path + " (" + FileErrorText(ENOENT) + ")");
        } else {
            EXPECT_TRUE(Ui().boxes.empty());
        }
        // Asking whether numbering is on tells nothing more.
        Ui().boxes.clear();
        serial.IsActive();
        EXPECT_TRUE(Ui().boxes.empty());
    }
}

TEST_F(VireoScriptRun, EntryPointsRunThroughTheLanguage) {
    CLog log;
    SetEventLog(&log);
    CScriptLanguage language;
    IScriptLanguage* previous = SetScriptLanguage(&language);
    WriteFileText(folder + "GOOD.SCR", "RUN TRUE\r\n");
    WriteFileText(folder + "BAD.SCR", "RUN FALSE\r\n");
    Ctrl().ScriptFileName() = folder + "GOOD.SCR";

    // The command line's script runs without becoming the active one.
    const ScriptRunResult bad = Ctrl().RunScript(folder + "BAD.SCR");
    EXPECT_EQ(bad.end, ScriptEnd::Completed);
    EXPECT_EQ(bad.errorLevel, 1);
    EXPECT_EQ(Ctrl().ScriptFileName(), folder + "GOOD.SCR");
    EXPECT_EQ(Ctrl().RunScriptButton(), 1);
    EXPECT_EQ(language.StateOf(FAMILY_VIREO).ErrorLevel, 0);

    const std::string written = ReadFileText(EventLog().GetPath());
    // Each run between its command's line and "Script End".
    const size_t command = written.find("> RunScript (" + folder + "BAD.SCR)\r\n");
    const size_t button = written.find("> RunScriptButton (" + folder + "GOOD.SCR)\r\n");
    ASSERT_NE(command, std::string::npos);
    ASSERT_NE(button, std::string::npos);
    EXPECT_LT(command, written.find("Script End\r\n", command));
    EXPECT_LT(written.find("Script End\r\n", command), button);
    EXPECT_NE(written.find("Script End\r\n", button), std::string::npos);
    SetScriptLanguage(previous);

    // Without a language nothing runs.
    EXPECT_EQ(Ctrl().RunScript(folder + "GOOD.SCR").end, ScriptEnd::NotStarted);
    SetEventLog(nullptr);
}

} // namespace

namespace {

TEST_F(VireoScriptRun, SerialNumberNamesTheLoadedFilesNextNumber) {
    CTypingVireoHost host(Ctrl());
    std::string text = "unset";
    EXPECT_FALSE(host.NextSerialText(text));
    EXPECT_EQ(text, "");
    CSerialNumDlg& serial = Ctrl().GetSerialNumbering();
    serial.NewFile();
    ASSERT_TRUE(serial.EnterNextSerial("42"));
    ASSERT_TRUE(serial.SaveFileAs(MakeTestFolder("serno") + "job"));
    ASSERT_TRUE(serial.LoadFile(serial.GetFileName()));
    EXPECT_TRUE(host.NextSerialText(text));
    EXPECT_EQ(text, "0042");
}

} // namespace
