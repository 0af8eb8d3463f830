// A file that could not be loaded whole (a read that failed part way, a record with a bad
// checksum) never reaches a chip: a script that names it ends with status 2 and a message that
// names the file, and nothing is programmed, verified or downloaded from it; a file whose reads
// fail while the operation takes its bytes stops the download there; a window whose file failed
// to load says so in its title and asks before a device operation takes it.

#include "app/MainFrame.h"
#include "buffer/ObjDoc.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/ScriptController.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Log.h"
#include "platform/RegistryKey.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "ui/RecentFiles.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// 2 KiB, as much as a 2716 holds, in 16-byte Intel hex records: some 5.6 KB of text, so that a
// failure at byte 0x800 of the source comes after the first 0x2E0 bytes of data.
const std::vector<uint8_t> kPad = Counting(0x800, 0x21);
constexpr uint64_t kFailingByte = 0x800;

// Where the first record at or after the byte of PAD.HEX starts.
uint64_t RecordStartAfter(uint64_t byte);

std::string PadHex(bool badChecksum) {
    std::string text = IntelImage(kPad, nullptr) + kIntelEnd;
    if (badChecksum) {
        // The checksum of the record at 0x290 is one off.
        const size_t record = text.find(":10029000");
        const size_t sum = text.find("\r\n", record) - 2;
        text[sum + 1] = text[sum + 1] == '0' ? '1' : '0';
    }
    return text;
}

uint64_t RecordStartAfter(uint64_t byte) { return PadHex(false).find(':', byte); }

// How the file fails to load.
enum class Fault { None, ReadFails, ReadEnds, BadChecksum };

const char* FaultName(Fault fault) {
    switch (fault) {
    case Fault::None: return "a good file";
    case Fault::ReadFails: return "a read that fails";
    case Fault::ReadEnds: return "a read that ends before the file's size, between records";
    case Fault::BadChecksum: return "a record with a bad checksum";
    }
    return "";
}

// The data transfers to and from the device after its type was set (the device-data records
// of the type selection go before it), from the line mark on.
size_t DeviceTransfersAfter(const CProgrammerEmulator& emulator, size_t mark) {
    const auto& lines = emulator.Lines();
    size_t from = std::min(mark, lines.size());
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("HT", 0) == 0)
            from = i + 1;
    return static_cast<size_t>(std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                             lines.end(), [](const std::string& line) {
                                                 return line.rfind("FXP", 0) == 0 ||
                                                        line.rfind("FXR", 0) == 0;
                                             }));
}

// The chip holds the bytes from address 0 and is blank after them.
bool ChipHolds(const CEmulatedChip& chip, const std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t>& data = chip.Data();
    return data.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), data.begin()) &&
           std::all_of(data.begin() + static_cast<std::ptrdiff_t>(bytes.size()), data.end(),
                       [](uint8_t b) { return b == 0xFF; });
}

class PartlyLoadedFile : public ScriptFrameTest {
protected:
    std::string LogText() { return ReadFileText(EventLog().GetPath()); }

    // Runs the script's lines on the controller, with the fault in PAD.HEX.
    ScriptRunResult RunScript(IScriptController& controller, const std::string& lines,
                              Fault fault) {
        WriteFileText(folder + "PAD.HEX", PadHex(fault == Fault::BadChecksum));
        WriteFileText(folder + "JOB.SCR", lines);
        controller.ScriptFileName() = folder + "JOB.SCR";
        std::optional<CFailingSource> failing;
        if (fault == Fault::ReadFails)
            failing.emplace(kFailingByte, false);
        if (fault == Fault::ReadEnds)
            failing.emplace(RecordStartAfter(kFailingByte), true);
        return m_scripts.Run(controller);
    }
};

TEST_F(PartlyLoadedFile, AScriptNeverTakesAFileItCouldNotLoadWhole) {
    struct Case {
        const char* statement;
        // The chip is programmed (or compared) when the file is good.
        bool programs;
    };
    const Case kCases[] = {
        {"PROGKEY NOSTOP \"PAD.HEX\"", true},
        {"VERIFYKEY NOSTOP \"PAD.HEX\"", false},
        {"APPEND NOSTOP 0 7FF \"PAD.HEX\" 0", true},
    };
    for (const Case& c : kCases)
        for (const Fault fault :
             {Fault::None, Fault::ReadFails, Fault::ReadEnds, Fault::BadChecksum}) {
            SCOPED_TRACE(std::string(c.statement) + " with " + FaultName(fault));
            CProgrammerEmulator emulator(MODEL_VIREO);
            auto frame = Connect(emulator);
            const size_t mark = LogText().size();
            m_ui.boxes.clear();
            const ScriptRunResult result = RunScript(
                frame->Vireo(), std::string("TYPE 1016\r\n") + c.statement + "\r\nEXIT\r\n", fault);
            const CEmulatedChip& chip = emulator.Chip(0);
            if (fault == Fault::None) {
                // The road is open for a good file: what is asserted below can fail.
                EXPECT_EQ(ScriptExitStatus(result), c.programs ? 0 : 1);
                EXPECT_EQ(ChipHolds(chip, kPad), c.programs);
                EXPECT_GT(DeviceTransfersAfter(emulator, 0), 0u);
                continue;
            }
            EXPECT_EQ(result.end, ScriptEnd::Failed);
            EXPECT_EQ(ScriptExitStatus(result), 2);
            EXPECT_TRUE(ChipHolds(chip, {})) << "the chip was written";
            EXPECT_EQ(DeviceTransfersAfter(emulator, 0), 0u) << "the device was worked on";
            // The log says why, with the file's name; so does the last box.
            const std::string log = LogText().substr(mark);
            EXPECT_NE(log.find("was not loaded whole"), std::string::npos) << log;
            EXPECT_NE(log.find("PAD.HEX"), std::string::npos) << log;
        }
}

TEST_F(PartlyLoadedFile, AHalcyonDownloadNeverTakesAFileItCouldNotLoadWhole) {
    for (const Fault fault : {Fault::None, Fault::ReadFails, Fault::ReadEnds, Fault::BadChecksum}) {
        SCOPED_TRACE(FaultName(fault));
        CProgrammerEmulator emulator(MODEL_HALCYON40);
        auto frame = Connect(emulator);
        const std::vector<uint8_t> before(emulator.Ram().begin(), emulator.Ram().begin() + 0x800);
        const ScriptRunResult result =
            RunScript(frame->Halcyon(),
                      "TYPE 1016\r\nDOWNLOAD NOSTOP 0 7FF \"PAD.HEX\" 0\r\nEXIT\r\n", fault);
        const std::vector<uint8_t> after(emulator.Ram().begin(), emulator.Ram().begin() + 0x800);
        if (fault == Fault::None) {
            EXPECT_EQ(ScriptExitStatus(result), 0);
            EXPECT_EQ(after, kPad);
            continue;
        }
        EXPECT_EQ(ScriptExitStatus(result), 2);
        EXPECT_EQ(after, before) << "the programmer's RAM took the file";
    }
}

// The programmer has been sent data for the device (or its RAM): a download after the device
// type was set.
bool DataWentOut(const CProgrammerEmulator& emulator) {
    const auto& lines = emulator.Lines();
    const auto type = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line.rfind("HT", 0) == 0;
    });
    return std::any_of(lines.rbegin(), type, [](const std::string& line) {
        return line.rfind("FXP", 0) == 0 || line.rfind("FP", 0) == 0;
    });
}

TEST_F(PartlyLoadedFile, AFileWhoseReadsFailNeverGoesOutAsFill) {
    // 256 KiB for a 27C020: a binary image is read a page pair at a time. Its reads fail from
    // the third page on as it is taken (nothing goes out); or, once its bytes are under way,
    // the page files of its third and fourth pages go (the bytes stop there).
    const std::vector<uint8_t> image = Counting(0x40000, 7);
    struct Case {
        const char* name;
        int model;
        const char* statement;
        // Where the bytes went: the chip, or the programmer's RAM.
        std::vector<uint8_t> (*target)(CProgrammerEmulator&);
    };
    const Case kCases[] = {
        {"a Vireo's PROGKEY", MODEL_VIREO, "PROGKEY NOSTOP BIG.BIN",
         [](CProgrammerEmulator& e) { return e.Chip(0).Data(); }},
        {"a Halcyon's DOWNLOAD", MODEL_HALCYON40, "DOWNLOAD NOSTOP 0 3FFFF BIG.BIN 0",
         [](CProgrammerEmulator& e) { return e.Ram(); }},
    };
    WriteFileText(folder + "BIG.BIN", std::string(image.begin(), image.end()));
    for (const Case& c : kCases)
        for (const bool underWay : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (underWay ? ", under way" : ", as it is taken"));
            CProgrammerEmulator emulator(c.model);
            auto frame = Connect(emulator);
            IScriptController& controller = c.model == MODEL_VIREO
                                                ? static_cast<IScriptController&>(frame->Vireo())
                                                : static_cast<IScriptController&>(frame->Halcyon());
            WriteFileText(folder + "JOB.SCR",
                          std::string("TYPE 1020\r\n") + c.statement + "\r\nEXIT\r\n");
            controller.ScriptFileName() = folder + "JOB.SCR";
            const std::vector<uint8_t> before = c.target(emulator);
            const size_t mark = LogText().size();
            const size_t boxesBefore = m_ui.Errors().size();
            ScriptRunResult result;
            if (underWay) {
                bool spoiled = false;
                m_ui.onPump = [&] {
                    CObjDoc* document = frame->Documents().ActiveObjectDocument();
                    if (!spoiled && document && DataWentOut(emulator)) {
                        for (const uint32_t page : {2u, 3u})
                            std::filesystem::remove(document->GetObjFile().GetSwapFilePath(page));
                        spoiled = true;
                    }
                    return false;
                };
                result = m_scripts.Run(controller);
                m_ui.onPump = nullptr;
                EXPECT_TRUE(spoiled);
            } else {
                CFailingSource failing(0x20000, false);
                result = m_scripts.Run(controller);
            }
            EXPECT_EQ(ScriptExitStatus(result), 2);
            const std::vector<uint8_t> target = c.target(emulator);
            const std::string log = LogText().substr(mark);
            EXPECT_NE(log.find("could not be read whole while the operation took its bytes"),
                      std::string::npos)
                << log;
            if (!underWay) {
                EXPECT_EQ(target, before) << "bytes went out of a file that could not be read";
                continue;
            }
            // One box says why: the page file that could not be read back.
            const std::vector<std::string> all = m_ui.Errors();
            const std::vector<std::string> errors(all.begin() + static_cast<long>(boxesBefore),
                                                  all.end());
            EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                    [](const std::string& e) {
                                        return e.find("while its bytes went to the device") !=
                                                   std::string::npos &&
                                               e.find("kv") != std::string::npos;
                                    }),
                      1)
                << ::testing::PrintToString(errors);
            // What went out is the file's, as far as it went: never fill in the file's place.
            ASSERT_GE(target.size(), image.size());
            EXPECT_TRUE(std::equal(target.begin(), target.begin() + 0x10000, image.begin()))
                << "the bytes did not get under way";
            for (size_t at = 0x20000; at < image.size(); ++at)
                if (target[at] != 0xFF) {
                    ADD_FAILURE() << "byte " << at << " went out";
                    break;
                }
        }
}

TEST_F(PartlyLoadedFile, AWindowWhoseFileFailedToLoadSaysSoAndAsksBeforeProgramming) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1016), 1);
    WriteFileText(folder + "PAD.HEX", PadHex(false));
    {
        CFailingSource failing(kFailingByte, false);
        ASSERT_NE(frame->Documents().OpenObjectFileAt(folder + "PAD.HEX"), nullptr);
    }
    frame->UpdateCommands();
    QMdiSubWindow* window = frame->Workspace().activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains("(not loaded whole)"))
        << window->windowTitle().toStdString();
    GuiTest::Screenshot(*frame, "partly-loaded-window");

    // Program, through the real menu, twice: No leaves the chip alone, Yes programs what the
    // window holds, as the user chose.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        m_ui.boxes.clear();
        m_ui.answers = {answer};
        const size_t mark = emulator.Lines().size();
        ASSERT_TRUE(
            MenuDriving::Choose(*frame, "Programmer", ID_PROG_PROGRAM, MenuDriving::Road::Mouse));
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_ui.boxes.empty(); }));
        const CRecordingUi::Box& asked = m_ui.boxes.front();
        EXPECT_NE(asked.text.find("PAD.HEX was not loaded whole"), std::string::npos) << asked.text;
        EXPECT_EQ(asked.buttons, MsgButtons::YesNoDefaultNo);
        GuiTest::WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_EQ(DeviceTransfersAfter(emulator, mark) > 0, answer == IDYES);
    }
}

TEST_F(PartlyLoadedFile, AWindowHoldingAReadThatBrokeOffAsksBeforeVerifying) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1016), 1);
    CObjDoc* read = frame->Documents().CreateObjectDocument(false, 0x800, 0);
    ASSERT_NE(read, nullptr);
    read->SetIncomplete();
    frame->UpdateCommands();
    m_ui.answers = {IDNO};
    const size_t mark = emulator.Lines().size();
    ASSERT_TRUE(
        MenuDriving::Choose(*frame, "Programmer", ID_PROG_VERIFY, MenuDriving::Road::Keyboard));
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_ui.boxes.empty(); }));
    EXPECT_NE(m_ui.boxes.front().text.find("the read broke off"), std::string::npos)
        << m_ui.boxes.front().text;
    EXPECT_EQ(DeviceTransfersAfter(emulator, mark), 0u);
}

} // namespace
