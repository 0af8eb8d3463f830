// The operation frame every controller follows: the command's checks in their order, the
// object window it works on, the report it runs and repeats, how a body judges its block
// transfers, the result rule after an abort, and the last report.

#include "controllers/OperationFrame.h"
#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HeadlessReport.h"
#include "controllers/SpecialDataWindow.h"
#include "devices/DeviceTypeDlg.h"
#include "link/LinkMessages.h"
#include "link/LinkTypes.h"
#include "platform/StringTable.h"
#include "tests/controllers/ControllerHarness.h"
#include "tests/controllers/FakeDocumentShell.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/link/LinkFixture.h"

#include <gtest/gtest-spi.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace {

constexpr uint32_t kVireoBit = 0x20000;

using CFakeShell = CFakeDocumentShell;

class CFrameController : public IFrameController {
public:
    int RunOperation(int code) override {
        codes.push_back(code);
        return body ? body(code) : 1;
    }
    void OnReportClosing() override { ++closing; }
    CDeviceTypeDlg& DeviceModel() override { return device; }
    CHostProt* Protocol() override { return protocol; }
    int ReportModel() const override { return model; }
    int ReportFamily() const override { return family; }
    int MasterSplit() const override { return split; }
    bool SerialNumberingActive() const override { return serialActive; }
    bool SerialNumbersWordWidth() const override { return serialWords; }
    bool SerialNumberTakeable() override {
        ++takeableAsked;
        if (takeable.empty())
            return true;
        const bool answer = takeable.front();
        takeable.pop_front();
        return answer;
    }
    void SerialNumberingDone() override { ++numberingDone; }

    CDeviceTypeDlg device;
    CHostProt* protocol = nullptr;
    int model = MODEL_VIREO, family = FAMILY_VIREO, split = -1;
    bool serialActive = false, serialWords = false;
    std::function<int(int)> body;
    std::vector<int> codes;
    int closing = 0;
    // The answers of the serial-number file, in turn (then yes), and how often it was asked.
    std::deque<bool> takeable;
    int takeableAsked = 0;
    int numberingDone = 0;
};

// What a report was given before and during its run, kept after the command returns.
struct ReportSeen {
    int model = 0, family = 0, masterSplit = 1;
    uint32_t title = 0;
    std::string subStatus;
    bool repeat = false;
};

class OperationFrameTest : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ResetSettings();
        ConnectModel(m_ctrl.device, MODEL_VIREO);
        SetDocumentShell(&m_shell);
        m_ctrl.protocol = &prot;
        // Each body notes what its report shows.
        m_ctrl.body = [this](int) {
            auto* report = static_cast<CHeadlessReport*>(m_frame.Report());
            m_seen.push_back({report->model, report->family, report->masterSplit, report->titleId,
                              report->subStatus, report->repeatEnabled});
            return 1;
        };
    }
    void TearDown() override {
        SetDocumentShell(nullptr);
        ScriptedFixture::TearDown();
        Shell() = CShellState{};
    }
    // Selects a device of the database with these record fields.
    void SelectDevice(const std::function<void(DeviceRecord&)>& edit) {
        DeviceRecord r = MakeRecord(0x1234, kVireoBit, "DEVICE");
        edit(r);
        m_data.WriteDatabase({r});
        m_ctrl.device.OpenDatabase();
        ASSERT_NE(m_ctrl.device.SelectByCode(0x1234, 0), 0);
        ASSERT_TRUE(m_ctrl.device.IsTypeSet());
    }
    // An object document on a binary file.
    CObjDoc& Document(const std::string& name = "image.bin", int width = 0) {
        auto doc = std::make_unique<CObjDoc>();
        const std::string path = MakeTestFolder("docs") + name;
        WriteFileText(path, std::string(64, '\x5A'));
        EXPECT_TRUE(doc->OpenFile(path.c_str()));
        doc->GetObjFile().SetDataWidth(width);
        m_docs.push_back(std::move(doc));
        return *m_docs.back();
    }

    CScopedDataFolder m_data{"frame"};
    CFakeShell m_shell;
    CFrameController m_ctrl;
    COperationFrame m_frame{m_ctrl};
    std::vector<ReportSeen> m_seen;
    std::vector<std::unique_ptr<CObjDoc>> m_docs;
};

const FrameCommand kProgram{9,
                            IDS_TITLE_PROGRAM,
                            FRAME_ONLINE_OR_DEMO,
                            true,
                            PERMIT_WRITE,
                            TARGET_WINDOW,
                            CHECK_WIDTH | CHECK_SERIAL_WIDTH | CHECK_FORMAT | CHECK_SPECIALS,
                            true,
                            true};

TEST_F(OperationFrameTest, ChecksStopTheCommandInTheirOrder) {
    struct Case {
        const char* name;
        int mode;
        std::function<void(DeviceRecord&)> device;
        bool selectDevice;
        int fileWidth;
        bool serialActive;
        std::vector<std::string> errors;
        bool beep;
    };
    const Case cases[] = {
        {"off line only beeps", CONNECTION_OFFLINE, [](DeviceRecord&) {}, true, 0, false, {}, true},
        {"no device type",
         CONNECTION_ONLINE,
         [](DeviceRecord&) {},
         false,
         0,
         false,
         {LoadString(IDS_CTRL_NO_TYPE)},
         false},
        {"read-only device",
         CONNECTION_DEMO,
         [](DeviceRecord& r) { r.Flags2 = 0x01; },
         true,
         0,
         false,
         {LoadString(IDS_CTRL_READ_ONLY)},
         false},
        {"16-bit device, byte-wide file",
         CONNECTION_ONLINE,
         [](DeviceRecord& r) { r.DataBits = 16; },
         true,
         0,
         false,
         {LoadString(IDS_CTRL_WIDTH_MISMATCH)},
         false},
        {"byte serial numbers for a 16-bit device",
         CONNECTION_ONLINE,
         [](DeviceRecord& r) { r.DataBits = 16; },
         true,
         1,
         true,
         {LoadString(IDS_CTRL_SERIAL_WIDTH_MISMATCH)},
         false},
        {"memory file for a JEDEC device (file kind 12)",
         CONNECTION_ONLINE,
         [](DeviceRecord& r) { r.FileKind = 12; },
         true,
         0,
         false,
         {LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        ui.beeps.clear();
        m_seen.clear();
        Shell().connectionMode = c.mode;
        m_ctrl.serialActive = c.serialActive;
        m_ctrl.device.SelectByCode(0, 0);
        if (c.selectDevice)
            SelectDevice(c.device);
        m_shell.active = &Document("image.bin", c.fileWidth);
        EXPECT_EQ(m_frame.RunCommand(kProgram), 0);
        EXPECT_EQ(ui.Errors(), c.errors);
        EXPECT_EQ(!ui.beeps.empty(), c.beep);
        EXPECT_TRUE(m_seen.empty());
    }
}

TEST_F(OperationFrameTest, PermissionsOfReadEraseProgramAppendAndManual) {
    Shell().connectionMode = CONNECTION_ONLINE;
    const struct {
        int permission;
        uint8_t flags2, flags3;
        uint32_t error; // 0: allowed
    } cases[] = {{PERMIT_READ, 0, 0x10, IDS_CTRL_NOT_AVAILABLE},
                 {PERMIT_READ, 0, 0, 0},
                 {PERMIT_ERASE, 0, 0, IDS_CTRL_NOT_AVAILABLE},
                 {PERMIT_ERASE, 0x08, 0, 0},
                 {PERMIT_WRITE, 0x01, 0, IDS_CTRL_READ_ONLY},
                 {PERMIT_WRITE, 0x08, 0, 0},
                 {PERMIT_APPEND, 0x01, 0x04, IDS_CTRL_NOT_AVAILABLE},
                 {PERMIT_APPEND, 0x01, 0x02, IDS_CTRL_READ_ONLY},
                 {PERMIT_APPEND, 0, 0x02, 0},
                 {PERMIT_MANUAL, 0x01, 0x02, IDS_CTRL_NOT_AVAILABLE},
                 {PERMIT_MANUAL, 0x01, 0x04, IDS_CTRL_READ_ONLY},
                 {PERMIT_MANUAL, 0, 0x04, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permission);
        ui.boxes.clear();
        SelectDevice([&](DeviceRecord& r) {
            r.Flags2 = c.flags2;
            r.Flags3 = c.flags3;
        });
        const int ran =
            m_frame.RunCommand({3, IDS_TITLE_ERASE, FRAME_ONLINE_OR_DEMO, true, c.permission});
        EXPECT_EQ(ran, c.error ? 0 : 1);
        EXPECT_EQ(ui.Errors(), c.error ? std::vector<std::string>{LoadString(c.error)}
                                       : std::vector<std::string>{});
    }
}

TEST_F(OperationFrameTest, SpecialSettingsQuestionIsAskedOnceAfterADeviceSelection) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord& r) { r.Family = 12; });
    m_shell.active = &Document();
    ui.answers = {IDNO};
    EXPECT_EQ(m_frame.RunCommand(kProgram), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, LoadString(IDS_CTRL_SPECIAL_SETTINGS));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    ui.answers = {IDYES};
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    EXPECT_EQ(ui.boxes.size(), 2u); // asked again only after a new selection
    EXPECT_TRUE(m_frame.specialsExamined);

    for (uint8_t family : {0, 50}) {
        ui.boxes.clear();
        m_frame.specialsExamined = false;
        SelectDevice([&](DeviceRecord& r) { r.Family = family; });
        EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
        EXPECT_TRUE(ui.boxes.empty()) << int(family);
    }
}

TEST_F(OperationFrameTest, ReportGetsTheProgrammerTitleFileAndRepeat) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    CObjDoc& saved = Document("saved.bin");
    m_shell.active = &saved;
    m_ctrl.model = MODEL_HALCYON40;
    m_ctrl.family = FAMILY_HALCYON;
    m_ctrl.split = 5;
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].model, MODEL_HALCYON40);
    EXPECT_EQ(m_seen[0].family, FAMILY_HALCYON);
    EXPECT_EQ(m_seen[0].masterSplit, 5);
    EXPECT_EQ(m_seen[0].title, IDS_TITLE_PROGRAM);
    EXPECT_EQ(m_seen[0].subStatus, saved.GetPathName());
    EXPECT_TRUE(m_seen[0].repeat);
    EXPECT_EQ(m_frame.GetReportTitle(), IDS_TITLE_PROGRAM);
    EXPECT_EQ(m_frame.Report(), nullptr); // only while the report runs

    // A new buffer has no file yet; a script offers no Repeat.
    m_seen.clear();
    NewPreset() = {true, 0x100, FORMAT_BINARY};
    CObjDoc fresh;
    fresh.OnNewDocument();
    NewPreset() = NewBufferPreset{};
    m_shell.active = &fresh;
    m_frame.scriptRunning = true;
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].subStatus, "Unsaved File");
    EXPECT_FALSE(m_seen[0].repeat);
}

// A window whose file was not loaded whole (a record's checksum one off), taken after the
// user said Yes: the report names the file by its path, marked, never "Unsaved File".
TEST_F(OperationFrameTest, TheReportNamesAFileNotLoadedWholeByItsPath) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    auto doc = std::make_unique<CObjDoc>();
    const std::string path = MakeTestFolder("docs") + "part.hex";
    WriteFileText(path, ":10000000000102030405060708090A0B0C0D0E0F79\r\n:00000001FF\r\n");
    doc->OpenFile(path.c_str());
    ASSERT_TRUE(doc->GetObjFile().IsLoadFailed());
    m_shell.active = doc.get();
    ui.answers = {IDYES};
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].subStatus, path + " (not loaded whole)");
}

TEST_F(OperationFrameTest, ProgramRunsAgainWhileRepeatOrTheNextDeviceAsks) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    m_shell.active = &Document();
    int runs = 0;
    m_ctrl.body = [&](int) {
        ++runs;
        EXPECT_FALSE(m_frame.repeatRequested); // the report cleared both when it opened
        EXPECT_FALSE(m_frame.nextDevicePending);
        if (runs == 1)
            m_frame.OnRepeatRequested(); // the Repeat button
        if (runs == 2)
            m_frame.nextDevicePending = true; // the next device of a set
        return 1;
    };
    EXPECT_EQ(m_frame.RunCommand(kProgram), 1);
    EXPECT_EQ(runs, 3);
    // A command without repeat runs once whatever the flags say.
    runs = 0;
    m_ctrl.body = [&](int) {
        ++runs;
        m_frame.OnRepeatRequested();
        return 1;
    };
    EXPECT_EQ(m_frame.RunCommand({2, IDS_TITLE_BLANK_CHECK}), 1);
    EXPECT_EQ(runs, 1);
}

// With serial numbering on, every device of a Repeat or of a set must be able to take its
// number before it is worked on, as the first was: a file that refuses it (a full disk, a
// file spoiled meanwhile) ends the command there, as a failed operation, and the room kept
// for numbers is given back once the command is over.
TEST_F(OperationFrameTest, EachFurtherDeviceOfTheCommandMustBeAbleToTakeItsNumber) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    m_shell.active = &Document();
    m_ctrl.serialActive = true;
    FrameCommand numbered = kProgram;
    numbered.fileChecks |= CHECK_SERIAL_NUMBER;
    int runs = 0;
    m_ctrl.body = [&](int) {
        ++runs;
        m_frame.OnRepeatRequested();
        return 1;
    };
    const struct {
        const char* name;
        std::deque<bool> takeable;
        int shown, runs, asked, done;
        bool stopped;
    } cases[] = {
        {"refused before the first device", {false}, 0, 0, 1, 0, false},
        {"refused before the third device", {true, true, false}, 1, 2, 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runs = m_ctrl.takeableAsked = m_ctrl.numberingDone = 0;
        m_ctrl.takeable = c.takeable;
        const uint64_t stopped = m_frame.StoppedOperations();
        EXPECT_EQ(m_frame.RunCommand(numbered), c.shown);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(m_ctrl.takeableAsked, c.asked);
        EXPECT_EQ(m_ctrl.numberingDone, c.done);
        EXPECT_EQ(m_frame.StoppedOperations() - stopped, c.stopped ? 1u : 0u);
        EXPECT_EQ(m_frame.LastOperationStopped(), c.stopped);
    }
}

TEST_F(OperationFrameTest, TargetWindowIsAnObjectWindowOrOneTheUserOpens) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    const FrameCommand verify{6,          IDS_TITLE_VERIFY, FRAME_ONLINE_OR_DEMO,       true,
                              PERMIT_ANY, TARGET_WINDOW,    CHECK_WIDTH | CHECK_FORMAT, true};

    // A report window is active: the command asks, and No ends it.
    m_shell.active = nullptr;
    ui.answers = {IDNO};
    EXPECT_EQ(m_frame.RunCommand(verify), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));
    EXPECT_EQ(m_shell.opens, 0);

    // Yes, and File > Open cancelled: still no object window, nothing runs.
    ui.answers = {IDYES};
    EXPECT_EQ(m_frame.RunCommand(verify), 0);
    EXPECT_EQ(m_shell.opens, 1);
    EXPECT_TRUE(m_seen.empty());

    // Yes, and a file opened: its start is read now and it becomes the target.
    CObjDoc& opened = Document("opened.bin");
    m_shell.onOpen = [&] { m_shell.active = &opened; };
    m_shell.active = nullptr;
    ui.answers = {IDYES};
    EXPECT_EQ(m_frame.RunCommand(verify), 1);
    EXPECT_EQ(m_frame.GetTargetDocument(), &opened);
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(opened.GetObjFile().GetReader()->GetParseCount(), 1u);

    // Kind 2 never asks; kind 1 opens without asking.
    m_shell.active = nullptr;
    ui.boxes.clear();
    m_shell.onOpen = nullptr;
    EXPECT_EQ(m_frame.GetTargetObjectFile(2), 0);
    EXPECT_EQ(m_frame.GetTargetObjectFile(1), 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(m_shell.opens, 3);
}

// The append's window, found without reading its start, is the one its body takes: the frame
// checks it again as the body starts.
TEST_F(OperationFrameTest, AnAppendAsksForAWindowAndTakesTheOneFound) {
    Shell().connectionMode = CONNECTION_ONLINE;
    SelectDevice([](DeviceRecord&) {});
    const FrameCommand append{8,          IDS_TITLE_APPEND,     FRAME_ANY_MODE, false,
                              PERMIT_ANY, TARGET_WINDOW_UNREAD, CHECK_WIDTH,    true};
    m_shell.active = nullptr;
    ui.answers = {IDNO};
    EXPECT_EQ(m_frame.RunCommand(append), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));

    CObjDoc& opened = Document("opened.bin");
    m_shell.onOpen = [&] { m_shell.active = &opened; };
    m_shell.active = nullptr;
    ui.answers = {IDYES};
    EXPECT_EQ(m_frame.RunCommand(append), 1);
    EXPECT_EQ(m_shell.opens, 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].subStatus, opened.GetObjFile().GetPathName());
    EXPECT_EQ(m_frame.GetTargetDocument(), &opened);
}

TEST_F(OperationFrameTest, FormatCompatibilityByTheDevicesFileKind) {
    const struct {
        int fileKind, reader, variant;
        bool accepted;
    } cases[] = {
        {FORMAT_DEVICE_MEMORY, FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, true},
        {FORMAT_DEVICE_MEMORY, FORMAT_JEDEC, FORMAT_JEDEC, false},
        {FORMAT_DEVICE_MEMORY, FORMAT_POF, FORMAT_POF_7, false},
        {FORMAT_DEVICE_MEMORY, FORMAT_JAM, FORMAT_JAM, false},
        // JTAG vector files are no device's data: an XSVF file, and an SVF file read as a
        // binary image of its text.
        {FORMAT_DEVICE_MEMORY, FORMAT_XSVF, FORMAT_XSVF, false},
        {FORMAT_DEVICE_MEMORY, FORMAT_BINARY, FORMAT_SVF, false},
        {FORMAT_DEVICE_MEMORY, FORMAT_BINARY, FORMAT_BINARY, true},
        {FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, true},
        {FORMAT_INTEL_HEX, FORMAT_BINARY, FORMAT_BINARY, false},
        {FORMAT_JEDEC, FORMAT_JEDEC, FORMAT_JEDEC, true},
        {FORMAT_POF_7, FORMAT_POF, FORMAT_POF_7, true},
        {FORMAT_POF_7, FORMAT_POF, FORMAT_POF_17, false},
        {FORMAT_JAM, FORMAT_JAM, FORMAT_JAM, true},
        {FORMAT_XSVF, FORMAT_XSVF, FORMAT_XSVF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COperationFrame::IsFormatCompatible(c.fileKind, c.reader, c.variant), c.accepted)
            << c.fileKind << " " << c.reader << " " << c.variant;
}

TEST_F(OperationFrameTest, TransferResultsStopOrGoOn) {
    // The status line of "HN" with a status code.
    auto statusLine = [](const char* code) {
        std::string line = "Y" + std::string(240, '0');
        line.replace(15, 2, code);
        return line + "\r\n";
    };
    const struct {
        const char* name;
        int result;
        int kind;                         // the transfer kind in force
        std::vector<std::string> replies; // what the programmer answers the follow-up
        int verifyAnswer, programAnswer;  // CheckTransferResult, CheckProgramTransferResult
        uint32_t verifyError, programError;
        int socketCode; // left on socket 0 by the program check
    } cases[] = {
        {"ok", XFER_OK, 0, {}, 1, 1, 0, 0, 0},
        {"fail address while verifying",
         XFER_PROGRAM_FAIL,
         19,
         {"Y000087\r\n"},
         0,
         1,
         IDS_CTRL_VERIFY_FAILED,
         0,
         135},
        {"fail address while programming",
         XFER_PROGRAM_FAIL,
         0,
         {"Y000087\r\n"},
         0,
         1,
         IDS_CTRL_PROGRAM_FAILED,
         0,
         135},
        {"device absent", XFER_DEVICE_ABSENT, 0, {}, 0, 0, IDS_DEVICE_ABSENT, IDS_DEVICE_ABSENT, 0},
        {"type not set",
         XFER_TYPE_NOT_SET,
         0,
         {},
         0,
         0,
         IDS_TYPE_NOT_SET_PROG,
         IDS_TYPE_NOT_SET_PROG,
         0},
        {"not blank", 6, 0, {}, 0, 0, IDS_CTRL_NOT_BLANK, IDS_CTRL_NOT_BLANK, 0},
        {"device error", XFER_DEVICE_ERROR, 0, {"Y00008E\r\n"}, 0, 1, IDS_DEVICE_ERROR, 0, 142},
        {"wrong format",
         XFER_REFUSED_J,
         0,
         {},
         0,
         0,
         IDS_CTRL_FORMAT_MISMATCH,
         IDS_CTRL_FORMAT_MISMATCH,
         0},
        {"file checksum",
         XFER_REFUSED_W,
         0,
         {},
         0,
         0,
         IDS_CTRL_FILE_CHECKSUM,
         IDS_CTRL_FILE_CHECKSUM,
         0},
        {"reset polarity",
         XFER_REFUSED_M,
         0,
         {"Y000090\r\n"},
         0,
         1,
         IDS_CTRL_RESET_POLARITY,
         0,
         144},
        // An abort goes on to the closing steps, which show it in the report: no box.
        {"aborted", XFER_ABORTED, 0, {}, 1, 1, 0, 0, 0},
        {"refused, inappropriate",
         XFER_REFUSED_X,
         0,
         {statusLine("9C")},
         0,
         0,
         IDS_CTRL_INAPPROPRIATE,
         IDS_CTRL_INAPPROPRIATE,
         0},
        {"refused, otherwise fine", XFER_REFUSED_X, 0, {statusLine("01")}, 1, 1, 0, 0, 0},
        {"anything else",
         XFER_INVALID,
         0,
         {},
         0,
         0,
         IDS_CTRL_COMMS_FAILURE,
         IDS_CTRL_COMMS_FAILURE,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool program : {false, true}) {
            ui.boxes.clear();
            script->replies.clear();
            script->replies.push_back("Y\r\n"); // "HD"
            ASSERT_EQ(prot.SetTransferKind(c.kind), 1);
            for (const std::string& reply : c.replies)
                script->replies.push_back(reply);
            prot.Status().socketCodes[0] = 0;
            const int answer = program ? m_frame.CheckProgramTransferResult(c.result)
                                       : m_frame.CheckTransferResult(c.result);
            EXPECT_EQ(answer, program ? c.programAnswer : c.verifyAnswer) << program;
            const uint32_t error = program ? c.programError : c.verifyError;
            EXPECT_EQ(ui.Errors(), error ? std::vector<std::string>{LoadString(error)}
                                         : std::vector<std::string>{})
                << program;
            if (program) {
                EXPECT_EQ(prot.Status().socketCodes[0], c.socketCode);
            }
        }
    }
}

TEST_F(OperationFrameTest, AnAbortedOrRefusedBodyNeverPasses) {
    const struct {
        const char* name;
        int transfer; // -1: none
        bool statusOk, unattended;
        int result;
        uint32_t shown; // the text on socket 0; 0 none
    } cases[] = {
        {"a pass stays open for the user", -1, true, false, 1, 0},
        {"a pass in a script closes by itself", -1, true, true, 0, 0},
        {"a failure stays open, script or not", -1, false, true, 1, 0},
        {"an abort stays open in a script too", XFER_ABORTED, true, true, 1, IDS_CTRL_ABORTED},
        {"a refusal that went on does not pass", XFER_REFUSED_X, true, false, 1, IDS_STEP_REFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame.unattended = c.unattended;
        CHeadlessReport report;
        m_ctrl.body = [&](int) {
            m_frame.BeginBody();
            if (c.transfer >= 0)
                m_frame.NoteTransferResult(c.transfer);
            return m_frame.FinishBody(c.statusOk);
        };
        int result = -1;
        SetOperationReportFactory(nullptr);
        Shell().connectionMode = CONNECTION_ONLINE;
        m_ctrl.body = [&, body = m_ctrl.body](int code) {
            result = body(code);
            auto* shown = static_cast<CHeadlessReport*>(m_frame.Report());
            EXPECT_TRUE(shown->finished);
            EXPECT_EQ(shown->sockets[0].text, c.shown ? LoadString(c.shown) : std::string());
            EXPECT_EQ(shown->overall, c.shown ? 2 : 0);
            return result;
        };
        m_frame.RunCommand({1, IDS_TITLE_READ, FRAME_ONLINE_OR_DEMO, false});
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(OperationFrameTest, LastReportShowsWhatTheProgrammerLastReported) {
    Shell().connectionMode = CONNECTION_ONLINE;
    EXPECT_EQ(m_frame.ShowLastReport(), 0);
    // Not an error: the notice says there is none yet, and why.
    EXPECT_TRUE(ui.Errors().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              LoadString(IDS_CTRL_NO_REPORT) + "\n\n" + LoadString(IDS_CTRL_NO_REPORT_YET));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);

    // An operation reported: socket 0 passed a checksum of 0xBEEF.
    prot.Status().statusCode = 6;
    prot.Status().socketCodes[0] = 3;
    prot.SetChecksum(0xBEEF);
    prot.SetOperation(ROP_CHECKSUM);
    m_frame.SetReportTitle(IDS_TITLE_CHECKSUM);
    m_ctrl.body = [&](int code) {
        EXPECT_EQ(code, 12);
        const int result = m_frame.DoLastReport();
        auto* shown = static_cast<CHeadlessReport*>(m_frame.Report());
        EXPECT_EQ(shown->titleId, IDS_TITLE_CHECKSUM);
        EXPECT_EQ(shown->checksumText, "C/S = BEEF");
        EXPECT_TRUE(shown->finished);
        return result;
    };
    EXPECT_EQ(m_frame.ShowLastReport(), 1);
    EXPECT_EQ(m_ctrl.codes, std::vector<int>{12});
    EXPECT_TRUE(script->sent.empty()); // nothing was asked of the programmer

    Shell().connectionMode = CONNECTION_OFFLINE;
    ui.beeps.clear();
    EXPECT_EQ(m_frame.ShowLastReport(), 0);
    EXPECT_EQ(ui.beeps.size(), 1u);
}

// A body says how it came to its end. One that returns without a word is taken as stopped: a
// failed operation, its device a reject. The harness every family's tests run through fails a
// test whose body did so without telling the operator why.
TEST_F(OperationFrameTest, ABodyThatDoesNotSayHowItEndedIsTakenAsStopped) {
    CControllerHarness harness;
    harness.frame = [this] { return &m_frame; };
    const struct {
        const char* name;
        std::function<int()> end;
        bool stopped, untold; // taken as stopped; so without a box
    } cases[] = {
        {"the end of a report", [this] { return m_frame.FinishBody(true); }, false, false},
        {"a report closed at once",
         [this] {
             m_frame.NoteBodyEnded();
             return 0;
         },
         false, false},
        {"the operator declined",
         [this] {
             m_frame.DeclinedByOperator();
             return 0;
         },
         false, false},
        {"a failed step told in a box",
         [] {
             MessageBoxId(IDS_CTRL_ABORTED);
             return 0;
         },
         true, false},
        {"nothing said", [] { return 0; }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ctrl.body = [&](int) { return c.end(); };
        Shell().connectionMode = CONNECTION_ONLINE;
        const uint64_t before = m_frame.StoppedOperations();
        const auto run = [&] {
            harness.Run([&] {
                return m_frame.RunCommand({1, IDS_TITLE_READ, FRAME_ONLINE_OR_DEMO, false});
            });
        };
        if (c.untold)
            EXPECT_NONFATAL_FAILURE(run(), "a body was taken as stopped and said nothing");
        else
            run();
        EXPECT_EQ(m_frame.StoppedOperations() - before, c.stopped ? 1u : 0u);
        EXPECT_EQ(m_frame.LastOperationStopped(), c.stopped);
    }
}

// The special bytes a Vireo's data dialog keeps in its window go in as defined bytes, read back
// through the frame's take; a write the window cannot keep stops there and says where.
TEST_F(OperationFrameTest, ASpecialDialogsWriteTheWindowCannotKeepStopsThereAndSaysWhere) {
    NewPreset() = {true, 0x30000, 4};
    CObjDoc doc;
    doc.OnNewDocument();
    NewPreset() = {};
    m_frame.SetTargetDocument(&doc);
    CSpecialDataWindow window(m_frame);
    const uint8_t values[] = {0x12, 0x34};
    ASSERT_TRUE(window.Write(0x10, values, 2));
    uint8_t back[2] = {};
    ASSERT_TRUE(window.Read(0x10, back, 2));
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0x34);
    // Page 0 holds what was written and finds a folder where its page file goes.
    CObjFile& file = doc.GetObjFile();
    const std::string page0 = file.GetSwapFilePath(0);
    std::filesystem::create_directory(page0);
    EXPECT_FALSE(window.Write(0x2FFF0, values, 2));
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{NotKeptText(
                               "Writing the special settings", 0x2FFF0,
                               LoadString(IDS_PAGE_FILE_WRITE_FAILED) + page0 + " (Is a folder)")});
    EXPECT_EQ(file.GetByte(0x10), 0x12);
    std::filesystem::remove(page0);
    EXPECT_TRUE(window.Write(0x2FFF0, values, 2));
    EXPECT_TRUE(window.Define(0x2FFF2, "Fix File Size"));
    int defined = 0;
    file.GetByte(0x2FFF2, &defined);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(file.GetByte(0x2FFF1), 0x34);
    m_frame.SetTargetDocument(nullptr);
    doc.OnCloseDocument();
}

} // namespace
