// Serial numbers programmed end to end, through the port object to the emulated programmers:
// each device of a run gets the next number and the control file keeps the next one, across
// a restart of the program; the adjust field; a device that refuses its number; a run
// killed, cut off or aborted right after a number reached the device; a control file that can
// no longer be written; the serial-number operation on its own; the Halcyon's sockets and the
// Garnet.

#include "controllers/ControllerMessages.h"
#include "controllers/ProgSettingsDlg.h"
#include "controllers/SerialNumDlg.h"
#include "controllers/SerialSteps.h"
#include "link/LinkMessages.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/MomentTransport.h"
#include "tests/controllers/TwoProcesses.h"
#include "tests/controllers/VireoDeviceFixture.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
constexpr uint32_t kSerialAt = 0x40;
constexpr uint32_t kAdjustAt = 0x80;

// The moment a 2-byte number has reached a device: the programmer's last line is the
// number's download header ("FXP", or the Garnet's "FP"), after the transfer kind that
// directs it to a gang's socket when one is given.
std::function<bool()> NumberSent(const CProgrammerEmulator& emulator, const std::string& header,
                                 const std::string& kind = "") {
    return LastLineIs(emulator, header, kind);
}

std::string LongHeader() { return Format("FXP0004%08X%08X", 2, kSerialAt); }

// The moment the number's transfer kind went out to a Vireo, after the verify's: next come the
// number's bytes.
std::function<bool()> NumberKindAfterVerify(const CProgrammerEmulator& emulator) {
    return [&emulator] {
        const Lines& lines = emulator.Lines();
        return !lines.empty() && lines.back() == "HD00" && HasLine(lines, "HD13");
    };
}

// The process is killed as by kill -9.
void KillProcess() { ::kill(::getpid(), SIGKILL); }

// Runs the command in a child process; true when the child was killed by SIGKILL (a moment
// that never came lets it end normally).
bool KilledDuring(const std::function<void()>& command) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        command();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A control file of BCD numbers of two bytes, least significant byte first, at kSerialAt,
// with "Auto Program:" on, made the model's file (in the folder when one is given). Its path.
std::string MakeNumbering(const std::string& next, bool adjust = false,
                          std::string folder = std::string()) {
    if (folder.empty())
        folder = MakeTestFolder("numbering");
    CSerialNumDlg file;
    file.SetModel(Shell().model);
    file.NewFile();
    file.ChooseFormat(SERIAL_BCD);
    EXPECT_TRUE(file.EnterNextSerial(next));
    EXPECT_TRUE(file.EnterSerialAddress(Format("%X", kSerialAt)));
    if (adjust) {
        file.ChooseAdjust(SERIAL_ADJUST_INVERSE);
        EXPECT_TRUE(file.EnterAdjustAddress(Format("%X", kAdjustAt)));
    }
    file.SetAutoProgram(true);
    EXPECT_TRUE(file.SaveFileAs(folder + "run"));
    return file.GetFileName();
}

// The next number the control file holds.
std::string NextInFile(const std::string& path) {
    CSerialNumDlg file;
    EXPECT_TRUE(file.LoadFile(path));
    return file.GetText();
}

// A number's BCD bytes, least significant first.
Bytes Bcd(int number) {
    return {static_cast<uint8_t>((number / 10 % 10) << 4 | number % 10),
            static_cast<uint8_t>((number / 1000 % 10) << 4 | number / 100 % 10)};
}

// The event log written while it lives, read back as lines.
class CScopedEventLog {
public:
    CScopedEventLog() {
        std::filesystem::remove(CLog::FilePath());
        m_log.emplace();
        SetEventLog(&*m_log);
    }
    ~CScopedEventLog() { SetEventLog(nullptr); }
    CScopedEventLog(const CScopedEventLog&) = delete;
    CScopedEventLog& operator=(const CScopedEventLog&) = delete;
    // Stops logging here; what was written stays to be read.
    void End() { SetEventLog(nullptr); }
    std::string Text() const { return ReadFileText(CLog::FilePath()); }
    // The lines that begin "Serial number " and the number.
    Lines About(const std::string& number) const {
        Lines lines;
        std::istringstream in(Text());
        const std::string start = "Serial number " + number + " ";
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

private:
    std::optional<CLog> m_log;
};

std::string Label(const std::string& number) {
    return LoadString(IDS_CTRL_LABEL_OK) + "\n" + LoadString(IDS_CTRL_LABEL_SERIAL) + number + "\n";
}

class VireoSerialTest : public VireoDeviceFixture {
protected:
    void SetUp() override {
        VireoDeviceFixture::SetUp();
        ResetSettings();
    }
    Bytes ChipBytes(uint32_t from, uint32_t count) {
        Bytes bytes(count);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = Chip().Get(from + i);
        return bytes;
    }
    // The image to program leaves the serial number's bytes blank.
    void OpenImage() {
        Bytes image = TestPattern(Size(), 3);
        std::fill_n(image.begin() + kSerialAt, 2, 0xFF);
        std::fill_n(image.begin() + kAdjustAt, 2, 0xFF);
        harness->OpenImage(image, Model().GetWidthCode());
    }
    CVireoHarness::Outcome ProgramBlankChip() {
        Chip() = CEmulatedChip(Size());
        return harness->Run([&] { return Ctrl().ProgramDevice(); });
    }
    // Another station's hold of a control file's lock.
    std::optional<CFileLock> m_heldLock;
};

TEST_F(VireoSerialTest, ARunHandsOutConsecutiveNumbersThatARestartContinues) {
    const std::string path = MakeNumbering("0010");
    Use(kEprom8);
    OpenImage();
    for (int device = 0; device < 3; ++device) {
        SCOPED_TRACE(device);
        const size_t mark = Mark();
        const CVireoHarness::Outcome program = ProgramBlankChip();
        ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(10 + device));
        EXPECT_EQ(program.report.sockets[0].text, Label(Format("%04d", 10 + device)));
        EXPECT_EQ(program.report.statusId, IDS_STATUS_APPLY_SERIAL_LABEL);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, Format("FXP0004%08X%08X", 2, kSerialAt)), 1u);
        EXPECT_EQ(NextInFile(path), Format("%04d", 11 + device));
    }
    // The program starts again: a new controller and programmer read the file the run left.
    Use(kEprom8);
    OpenImage();
    const CVireoHarness::Outcome program = ProgramBlankChip();
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(13));
    EXPECT_EQ(NextInFile(path), "0014");
}

TEST_F(VireoSerialTest, TheAdjustFieldFollowsTheNumberInverted) {
    MakeNumbering("1234", true);
    Use(kEprom8);
    OpenImage();
    const size_t mark = Mark();
    const CVireoHarness::Outcome program = ProgramBlankChip();
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), (Bytes{0x34, 0x12}));
    EXPECT_EQ(ChipBytes(kAdjustAt, 2), (Bytes{0xCB, 0xED}));
    const Lines lines = Since(mark);
    // After the verify pass, the number's transfer kind and its two downloads.
    const auto kind = std::find(lines.rbegin(), lines.rend(), "HD00");
    ASSERT_NE(kind, lines.rend());
    EXPECT_EQ(CountLines(Lines(kind.base(), lines.end()), "FXP"), 2u);
}

TEST_F(VireoSerialTest, ADeviceThatRefusesItsNumberLeavesItForTheNext) {
    const std::string path = MakeNumbering("0020");
    Use(kEprom8);
    OpenImage();
    emulator->Faults().refusePrefix = Format("FXP0004%08X%08X", 2, kSerialAt);
    emulator->Faults().refuseLetter = 'D';
    const CVireoHarness::Outcome refused = ProgramBlankChip();
    EXPECT_FALSE(CVireoHarness::Passed(refused));
    EXPECT_EQ(NextInFile(path), "0020");
    EXPECT_NE(refused.report.sockets[0].text, Label("0020"));
    const CVireoHarness::Outcome next = ProgramBlankChip();
    ASSERT_TRUE(CVireoHarness::Passed(next)) << ::testing::PrintToString(next.errors);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(20));
    EXPECT_EQ(NextInFile(path), "0021");
}

// The device fails while the number's own bytes are programmed ("NP" at its address, after
// the bytes went out): the number is used, as its first bytes may be in the device; the next
// device gets the one after it.
TEST_F(VireoSerialTest, ANumberWhoseBytesFailedInTheDeviceIsNotHandedOutAgain) {
    const std::string path = MakeNumbering("0025");
    Use(kEprom8);
    OpenImage();
    Chip() = CEmulatedChip(Size());
    // Once the data is in and verified, the number's place holds bits no programming sets.
    AttachMoment(port, *emulator, NumberKindAfterVerify(*emulator), [this] {
        Chip().Fill(kSerialAt, Bytes{0x00, 0x00});
    }).afterLines = true;
    const CVireoHarness::Outcome failed = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(failed));
    EXPECT_EQ(failed.report.sockets[0].text,
              LoadString(IDS_CELL_PROGRAM_FAIL_AT) + Format("%08X", kSerialAt));
    EXPECT_EQ(NextInFile(path), "0026");

    const CVireoHarness::Outcome next = ProgramBlankChip();
    ASSERT_TRUE(CVireoHarness::Passed(next)) << ::testing::PrintToString(next.errors);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(26));
    EXPECT_EQ(NextInFile(path), "0027");
}

// Whatever ends a run right after a number's bytes reached the device, the file already
// holds the next number: a restarted program never gives the same number to another device.
TEST_F(VireoSerialTest, ANumberThatWentOutIsNeverHandedOutAgain) {
    enum Interruption { KILLED, LINK_LOST, ABORTED };
    const struct {
        const char* name;
        Interruption interruption;
        // What the user is told, when the program lives on: in a box, or (an abort) in the
        // report, which stays open.
        uint32_t message;
    } cases[] = {{"the program is killed", KILLED, 0},
                 {"the link is lost", LINK_LOST, IDS_FATAL_COMMS},
                 {"the user aborts", ABORTED, IDS_CTRL_ABORTED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeNumbering("0503");
        Use(kEprom8);
        OpenImage();
        Chip() = CEmulatedChip(Size());
        CMomentTransport* transport = nullptr;
        transport =
            &AttachMoment(port, *emulator, NumberSent(*emulator, LongHeader(), "HD00"), [&] {
                switch (c.interruption) {
                case KILLED: KillProcess(); break;
                case LINK_LOST: transport->failing = true; break;
                case ABORTED: CControllerHarness::PressAbort(); break;
                }
            });
        const auto program = [&] { return harness->Run([&] { return Ctrl().ProgramDevice(); }); };
        if (c.interruption == KILLED) {
            ASSERT_TRUE(KilledDuring([&] { program(); }));
        } else {
            const CVireoHarness::Outcome run = program();
            EXPECT_FALSE(CVireoHarness::Passed(run));
            if (c.interruption == ABORTED) {
                EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
                EXPECT_EQ(run.report.statusId, c.message);
                EXPECT_NE(run.report.bodyResult, 0);
            } else {
                ASSERT_FALSE(run.errors.empty());
                EXPECT_EQ(run.errors.front(), LoadString(c.message));
            }
            EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(503));
            EXPECT_NE(run.report.sockets[0].text, Label("0503"));
        }
        EXPECT_EQ(NextInFile(path), "0504");

        // The program starts again and programs the next device.
        Use(kEprom8);
        OpenImage();
        const CVireoHarness::Outcome next = ProgramBlankChip();
        ASSERT_TRUE(CVireoHarness::Passed(next)) << ::testing::PrintToString(next.errors);
        EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(504));
        EXPECT_EQ(NextInFile(path), "0505");
    }
}

// The event log names a number before the control file records it as used: a kill right after
// the file took the number (the moment the file is in place) leaves the line that says which
// number was taken, for which device.
TEST_F(VireoSerialTest, TheLogNamesANumberBeforeTheFileRecordsItAsUsed) {
    const std::string path = MakeNumbering("0503");
    Use(kEprom8);
    OpenImage();
    Chip() = CEmulatedChip(Size());
    CScopedEventLog log;
    ASSERT_TRUE(KilledDuring([&] {
        SetReplacedHook([&](const std::string& replaced) {
            if (replaced == path)
                KillProcess();
        });
        harness->Run([&] { return Ctrl().ProgramDevice(); });
    }));
    EXPECT_EQ(NextInFile(path), "0504");
    EXPECT_EQ(log.About("0503"), Lines{"Serial number 0503 taken for the device"});
}

// The event log says what became of each number: programmed; refused before its bytes went out
// and handed out again, or not handed out again because another station took the number after
// it meanwhile; refused only after its bytes went out (never "programmed", never handed out
// again).
TEST_F(VireoSerialTest, TheLogSaysWhatBecameOfEachNumber) {
    enum Refusal { NONE, BEFORE_BYTES, BEFORE_BYTES_FILE_MOVED_ON, AFTER_BYTES };
    const struct {
        const char* name;
        Refusal refusal;
        const char* next; // the file's next number after the run
        const char* outcome;
    } cases[] = {
        {"programmed", NONE, "0021", "programmed into the device"},
        {"refused before its bytes", BEFORE_BYTES, "0020",
         "refused by the device, handed out again"},
        {"refused before its bytes, the next one taken meanwhile", BEFORE_BYTES_FILE_MOVED_ON,
         "0022",
         "refused by the device; not handed out again: another station has taken the number "
         "after it"},
        {"refused after its bytes went out", AFTER_BYTES, "0021",
         "refused by the device after its bytes went out; used up, not handed out again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeNumbering("0020");
        Use(kEprom8);
        OpenImage();
        Chip() = CEmulatedChip(Size());
        switch (c.refusal) {
        case NONE: break;
        case BEFORE_BYTES:
            emulator->Faults().refusePrefix = LongHeader();
            emulator->Faults().refuseLetter = 'D';
            break;
        case BEFORE_BYTES_FILE_MOVED_ON:
            emulator->Faults().refusePrefix = LongHeader();
            emulator->Faults().refuseLetter = 'D';
            // Another station takes the next number between the refusal and its return.
            AttachMoment(port, *emulator, NumberSent(*emulator, LongHeader(), "HD00"), [&] {
                CSerialNumDlg other;
                CSerialNumDlg::Taken taken;
                ASSERT_TRUE(other.LoadFile(path));
                ASSERT_TRUE(other.TakeSerial(taken));
                EXPECT_EQ(taken.text, "0021");
            }).afterLines = true;
            break;
        case AFTER_BYTES:
            // The refusal comes after the first of the number's bytes.
            AttachMoment(port, *emulator, NumberKindAfterVerify(*emulator), [this] {
                emulator->Faults().earlyReplyAfter = 1;
                emulator->Faults().earlyReplyLetter = 'D';
            }).afterLines = true;
            break;
        }
        CScopedEventLog log;
        const CVireoHarness::Outcome run = harness->Run([&] { return Ctrl().ProgramDevice(); });
        EXPECT_EQ(CVireoHarness::Passed(run), c.refusal == NONE)
            << ::testing::PrintToString(run.errors);
        EXPECT_EQ(NextInFile(path), c.next);
        EXPECT_EQ(log.About("0020"), (Lines{"Serial number 0020 taken for the device",
                                            std::string("Serial number 0020 ") + c.outcome}));
    }
}

// The control file fails when the run comes to take the device's number, after it was read
// whole before the device was worked on: a read of it fails or ends before the file's size.
// The box and the event log say which and why, no number goes to the device, and the run stops
// there.
TEST_F(VireoSerialTest, AControlFileThatFailsMidRunStopsItAndSaysWhy) {
    for (const int error : {EIO, 0}) {
        SCOPED_TRACE(error ? "a read fails" : "a read ends before the file's size");
        const std::string path = MakeNumbering("0030");
        Use(kEprom8);
        OpenImage();
        ASSERT_TRUE(Ctrl().GetSerialNumbering().IsActive());
        const std::string before = ReadFileText(path);
        std::optional<CScopedFailingReads> failing;
        AttachMoment(port, *emulator, NumberKindAfterVerify(*emulator), [&] {
            failing.emplace(path, 40, error);
        }).afterLines = true;
        const std::string message = LoadString(IDS_CTRL_SNO_CANT_READ) + path + " (" +
                                    FileErrorText(error ? error : kFileEndedEarly) + ")";
        CScopedEventLog log;
        const size_t mark = Mark();
        const CVireoHarness::Outcome program = ProgramBlankChip();
        failing.reset();
        EXPECT_FALSE(CVireoHarness::Passed(program));
        ASSERT_FALSE(program.errors.empty());
        EXPECT_EQ(program.errors.back(), message);
        EXPECT_NE(log.Text().find("No serial number taken for the device: " + message + "\r\n"),
                  std::string::npos)
            << log.Text();
        // A number the file cannot record never goes to the device.
        EXPECT_EQ(CountLines(Since(mark), LongHeader()), 0u);
        EXPECT_EQ(ChipBytes(kSerialAt, 2), (Bytes{0xFF, 0xFF}));
        // The run stopped there: no label is handed out for a number the file does not record.
        EXPECT_NE(program.report.sockets[0].text, Label("0030"));
        EXPECT_NE(program.report.statusId, IDS_STATUS_APPLY_SERIAL_LABEL);
        EXPECT_EQ(ReadFileText(path), before);
    }
}

// What would refuse the device's number at its take is found before the device is worked on:
// the file's folder is gone, the file has a second name (a hard link), the user may not write
// the file or its folder, another station holds its lock, another program cut the file short
// or renamed another file over it, its disk has no room for the file's new copy. Programming
// does not start: no byte goes to the device (a one-time-programmable one would be used up
// without its number), and the box and the event log say why.
TEST_F(VireoSerialTest, WhatWouldRefuseTheNumberIsFoundBeforeTheDeviceIsProgrammed) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Spoils the file at path; returns the message that says so.
        std::function<std::string(const std::string& path)> spoil;
        // The message is an error box; else an information box (no control file).
        bool error = true;
    };
    const auto notSno = [](const std::string& path) {
        return LoadString(IDS_CTRL_NOT_SNO_FILE) + ": " + path;
    };
    std::optional<CScopedSmallFileSystem> disk;
    const Case cases[] = {
        {"its folder is gone",
         [](const std::string& path) {
             fs::remove_all(fs::path(path).parent_path());
             return LoadString(IDS_CTRL_CANT_OPEN_FILE) + path + " (" + FileErrorText(ENOENT) + ")";
         }},
        {"it has a second name",
         [](const std::string& path) {
             EXPECT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
             return LoadString(IDS_CTRL_SNO_HAS_OTHER_NAMES) + path;
         }},
        {"another station holds its lock",
         [&held = m_heldLock](const std::string& path) {
             EXPECT_TRUE(held.emplace().Lock(path, 0));
             return LoadString(IDS_CTRL_SNO_FILE_BUSY) + path;
         }},
        {"the user may not write it",
         [](const std::string& path) {
             fs::permissions(path, fs::perms::owner_read);
             return LoadString(IDS_CTRL_SNO_CANT_WRITE) + path + " (" + FileErrorText(EACCES) + ")";
         }},
        {"the user may not write its folder",
         [](const std::string& path) {
             fs::permissions(fs::path(path).parent_path(),
                             fs::perms::owner_read | fs::perms::owner_exec);
             return LoadString(IDS_CTRL_SNO_CANT_WRITE) + path + " (" + FileErrorText(EACCES) + ")";
         }},
        {"another program cut it short",
         [&](const std::string& path) {
             fs::resize_file(path, 40);
             return notSno(path);
         },
         false},
        {"another program renamed another file over it",
         [&](const std::string& path) {
             WriteFileText(path + ".new", "Not a control file, but long enough to be read as one "
                                          "of them, had it the right words in it.\n");
             fs::rename(path + ".new", path);
             return notSno(path);
         },
         false},
        {"its disk has no room for its new copy",
         [&disk](const std::string& path) {
             // The file moves onto a disk of its own, which then fills up.
             const std::string folder = fs::path(path).parent_path().string();
             const std::string bytes = ReadFileText(path);
             disk.emplace(folder, 64 * 1024);
             if (!disk->Mounted())
                 return std::string();
             WriteFileText(path, bytes);
             disk->Fill();
             return LoadString(IDS_CTRL_SNO_CANT_WRITE) + path + " (" + FileErrorText(ENOSPC) + ")";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeNumbering("0030");
        Use(kEprom8);
        OpenImage();
        ASSERT_TRUE(Ctrl().GetSerialNumbering().IsActive());
        const std::string message = c.spoil(path);
        if (message.empty()) {
            std::printf("%s: %s\n", c.name, CScopedSmallFileSystem::kSkipped);
            continue;
        }
        CScopedNoDacOverride held;
        CScopedEventLog log;
        const size_t mark = Mark();
        const CVireoHarness::Outcome program = ProgramBlankChip();
        std::error_code ignored;
        fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all,
                        fs::perm_options::replace, ignored);
        disk.reset();
        EXPECT_FALSE(program.reported);
        EXPECT_EQ(program.errors, c.error ? Lines{message} : Lines{});
        EXPECT_NE(log.Text().find(
                      "No serial number can be taken, nothing is programmed: " + message + "\r\n"),
                  std::string::npos)
            << log.Text();
        EXPECT_EQ(CountLines(Since(mark), "FXP"), 0u);
        EXPECT_EQ(ChipBytes(0, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
        m_heldLock.reset();
    }
}

// The control file's disk fills up while the device is programmed (another program writes
// there): room for the file's new copy was made before the device was worked on, so the
// number is taken, programmed and recorded all the same.
TEST_F(VireoSerialTest, ADiskThatFillsUpWhileTheDeviceIsProgrammedStillRecordsItsNumber) {
    const std::string folder = MakeTestFolder("small-disk");
    CScopedSmallFileSystem disk(folder, 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    const std::string path = MakeNumbering("0060", false, folder);
    Use(kEprom8);
    OpenImage();
    ASSERT_TRUE(Ctrl().GetSerialNumbering().IsActive());
    AttachMoment(port, *emulator, NumberKindAfterVerify(*emulator), [&disk] {
        disk.Fill();
    }).afterLines = true;
    const CVireoHarness::Outcome program = ProgramBlankChip();
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(60));
    disk.Free();
    EXPECT_EQ(NextInFile(path), "0061");
    // The room made and not used is given back: the file alone is left on its disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator{}),
              1);
}

TEST_F(VireoSerialTest, TheSerialNumberOperationWritesOnlyTheNumber) {
    const std::string path = MakeNumbering("0042");
    Use(kEprom8);
    Chip() = CEmulatedChip(Size());
    Ctrl().GetSerialNumbering().IsActive();
    const size_t mark = Mark();
    const CVireoHarness::Outcome run =
        harness->Run([&] { return Ctrl().GetSerialNumbering().ProgramNow(); });
    ASSERT_TRUE(run.reported) << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.report.titleId, IDS_TITLE_SERIAL_NUMBERING);
    EXPECT_EQ(run.report.sockets[0].text, Label("0042"));
    EXPECT_EQ(run.report.statusId, IDS_STATUS_APPLY_SERIAL_LABEL);
    EXPECT_EQ(ChipBytes(kSerialAt, 2), Bcd(42));
    EXPECT_EQ(ChipBytes(0, 1), Bytes{0xFF});
    EXPECT_EQ(NextInFile(path), "0043");
    const Lines lines = Since(mark);
    EXPECT_EQ(CountLines(lines, "HXP"), 0u);
    EXPECT_EQ(CountLines(lines, "FXP"), 1u);
}

TEST(SerialLabel, LongNumbersAreSplitAfterEightCharacters) {
    EXPECT_EQ(CSerialSteps::LabelText("00001234"), LoadString(IDS_CTRL_LABEL_OK) + "\n" +
                                                       LoadString(IDS_CTRL_LABEL_SERIAL) +
                                                       "00001234\n");
    EXPECT_EQ(CSerialSteps::LabelText("123456789ABC"),
              LoadString(IDS_CTRL_LABEL_OK) + LoadString(IDS_CTRL_LABEL_SERIAL) + "12345678\n9ABC");
}

class HalcyonSerialTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        ResetSettings();
    }
    Bytes NumberIn(int socket) {
        return {emulator->Chip(socket).Get(kSerialAt), emulator->Chip(socket).Get(kSerialAt + 1)};
    }
};

TEST_F(HalcyonSerialTest, EachGoodSocketGetsTheNextNumberAtItsOwnAddress) {
    Use(MODEL_HALCYON20);
    const std::string path = MakeNumbering("0010");
    ConnectWith(0x1512);
    for (int s = 0; s < Sockets(); ++s)
        if (s != 0 && s != 2)
            emulator->Chip(s).present = false;
    std::fill(emulator->Ram().begin(), emulator->Ram().end(), 0xFF);
    const size_t mark = Mark();
    const auto outcome = harness->Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    Bytes socket0(2), socket2(2);
    for (uint32_t i = 0; i < 2; ++i) {
        socket0[i] = emulator->Chip(0).Get(kSerialAt + i);
        socket2[i] = emulator->Chip(2).Get(kSerialAt + i);
    }
    EXPECT_EQ(socket0, Bcd(10));
    EXPECT_EQ(socket2, Bcd(11));
    EXPECT_EQ(NextInFile(path), "0012");
    EXPECT_EQ(outcome.report.sockets[0].text, Label("0010"));
    EXPECT_EQ(outcome.report.sockets[2].text, Label("0011"));
    EXPECT_EQ(outcome.report.statusId, IDS_STATUS_APPLY_SERIAL_LABELS);
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HD00"));
    EXPECT_TRUE(HasLine(lines, "HD02"));
    EXPECT_FALSE(HasLine(lines, "HD01"));
}

// A Halcyon40's sixteen sockets on a control file whose disk is full: before the run nothing
// is programmed; when it fills up while the sockets are programmed, room was made for the
// file's copy of every socket's number, and all sixteen are numbered and recorded.
TEST_F(HalcyonSerialTest, ADiskWithoutRoomIsFoundBeforeTheSocketsAndOneThatFillsUpLater) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "full before the run" : "full once the sockets are programmed");
        const std::string folder = MakeTestFolder("small-disk");
        CScopedSmallFileSystem disk(folder, 128 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
        Use(MODEL_HALCYON40);
        const std::string path = MakeNumbering("0100", false, folder);
        ConnectWith(0x1512);
        std::fill(emulator->Ram().begin(), emulator->Ram().end(), 0x5A);
        std::fill_n(emulator->Ram().begin() + kSerialAt, 2, 0xFF);
        ASSERT_TRUE(Ctrl().GetSerialNumbering().IsActive());
        if (before)
            disk.Fill();
        else
            AttachMoment(port, *emulator, LastLineIs(*emulator, "HD00"), [&disk] {
                disk.Fill();
            }).afterLines = true;
        const size_t mark = Mark();
        const auto outcome = harness->Run([&] { return Ctrl().ProgramDevice(); });
        disk.Free();
        const Lines lines = Since(mark);
        if (before) {
            EXPECT_FALSE(outcome.reported);
            EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_SNO_CANT_WRITE) + path + " (" +
                                            FileErrorText(ENOSPC) + ")"});
            EXPECT_EQ(CountLines(lines, "HXP"), 0u);
            EXPECT_EQ(emulator->Chip(0).Get(0), 0xFF);
            EXPECT_EQ(NextInFile(path), "0100");
            continue;
        }
        ASSERT_TRUE(outcome.reported);
        EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
        for (int s = 0; s < Sockets(); ++s)
            EXPECT_EQ(NumberIn(s), Bcd(100 + s)) << "socket " << s;
        EXPECT_EQ(NextInFile(path), "0116");
    }
}

TEST_F(HalcyonSerialTest, ARefusedSocketIsMarkedAndKeepsNoOldNumber) {
    Use(MODEL_HALCYON20);
    const std::string path = MakeNumbering("0050");
    ConnectWith(0x1512);
    for (int s = 2; s < Sockets(); ++s)
        emulator->Chip(s).present = false;
    Ctrl().GetSerialNumbering().IsActive();
    // A run that numbers sockets 0 and 1.
    auto run = harness->Run([&] { return Ctrl().GetSerialNumbering().ProgramNow(); });
    ASSERT_TRUE(run.reported);
    EXPECT_EQ(run.report.sockets[1].text, Label("0051"));
    EXPECT_EQ(NextInFile(path), "0052");
    // Socket 1's locked device fails to take the next number: socket 1 is marked, not socket
    // 0. The number's bytes went out to it, so it is used: the next run starts after it.
    emulator->Chip(0) = CEmulatedChip(Size());
    emulator->Chip(1) = CEmulatedChip(Size());
    emulator->Chip(1).locked = true;
    run = harness->Run([&] { return Ctrl().GetSerialNumbering().ProgramNow(); });
    ASSERT_TRUE(run.reported);
    EXPECT_EQ(run.report.sockets[0].text, Label("0052"));
    EXPECT_NE(run.report.sockets[1].text, Label("0051"));
    EXPECT_NE(run.report.sockets[1].text, Label("0053"));
    EXPECT_EQ(run.report.statusId, IDS_STATUS_REJECT_AND_SERIAL_LABEL);
    EXPECT_EQ(NextInFile(path), "0054");
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
}

// A gang: socket 0 took 0010, socket 2 is about to get 0011.
class HalcyonInterruptedTest : public HalcyonSerialTest {
protected:
    void SetUp() override {
        HalcyonSerialTest::SetUp();
        Use(MODEL_HALCYON20);
        path = MakeNumbering("0010");
        ConnectWith(0x1512);
        FitOnly({0, 2});
    }
    void FitOnly(const std::vector<int>& fitted) {
        for (int s = 0; s < Sockets(); ++s) {
            emulator->Chip(s) = CEmulatedChip(Size());
            emulator->Chip(s).present = std::find(fitted.begin(), fitted.end(), s) != fitted.end();
        }
        std::fill(emulator->Ram().begin(), emulator->Ram().end(), 0xFF);
    }
    std::string path;
};

TEST_F(HalcyonInterruptedTest, AKillBetweenTwoSocketsKeepsTheFirstNumberUsed) {
    // Killed right after socket 0's number went out.
    AttachMoment(port, *emulator, NumberSent(*emulator, LongHeader(), "HD00"), KillProcess);
    ASSERT_TRUE(KilledDuring([&] { harness->Run([&] { return Ctrl().ProgramDevice(); }); }));
    EXPECT_EQ(NextInFile(path), "0011");

    // A fresh harness starts from fresh settings: they name the file again.
    Use(MODEL_HALCYON20);
    CRegistryKey key;
    ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
    key.SetString("Filename", path);
    ConnectWith(0x1512);
    FitOnly({0, 2});
    const auto run = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(NumberIn(0), Bcd(11));
    EXPECT_EQ(NumberIn(2), Bcd(12));
    EXPECT_EQ(NextInFile(path), "0013");
}

TEST_F(HalcyonInterruptedTest, AnAbortAfterASocketsNumberWentOutUsesIt) {
    FitOnly({0, 4});
    AttachMoment(port, *emulator, NumberSent(*emulator, LongHeader(), "HD04"),
                 CControllerHarness::PressAbort);
    const auto aborted = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(aborted));
    EXPECT_EQ(NumberIn(0), Bcd(10));
    EXPECT_EQ(NumberIn(4), Bcd(11));
    EXPECT_EQ(NextInFile(path), "0012");

    // The next run: socket 0 gets the number after the one socket 4 received.
    FitOnly({0, 4});
    const auto next = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(next.errors.empty()) << ::testing::PrintToString(next.errors);
    EXPECT_EQ(NumberIn(0), Bcd(12));
    EXPECT_EQ(NumberIn(4), Bcd(13));
    EXPECT_EQ(NextInFile(path), "0014");
}

// The operator aborts a Halcyon40's run while socket A4's number goes out: sockets A1 to A3
// have theirs, A4 has the number's bytes but no finished transfer, A5 to B8 got the data
// without a number. The report stays open with the labels of A1 to A3, every other socket is
// a reject, and the event log says which number went to which socket.
TEST_F(HalcyonSerialTest, AnAbortInTheGangsSerialStepKeepsTheLabelsForTheOperator) {
    Use(MODEL_HALCYON40);
    const std::string path = MakeNumbering("0000");
    ConnectWith(0x1512);
    std::fill(emulator->Ram().begin(), emulator->Ram().end(), 0xFF);
    CScopedEventLog log;
    AttachMoment(port, *emulator, NumberSent(*emulator, LongHeader(), "HD03"),
                 CControllerHarness::PressAbort);
    const auto aborted = harness->Run([&] { return Ctrl().ProgramDevice(); });
    log.End();

    EXPECT_TRUE(aborted.errors.empty()) << ::testing::PrintToString(aborted.errors);
    EXPECT_EQ(aborted.report.bodyResult, 1); // open until the operator closes it
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(aborted.report.sockets[s].text, Label(Format("%04d", s))) << s;
        EXPECT_EQ(NumberIn(s), Bcd(s));
    }
    EXPECT_EQ(NumberIn(3), Bcd(3));
    for (int s = 3; s < 16; ++s) {
        EXPECT_EQ(aborted.report.sockets[s].text, LoadString(IDS_CELL_ABORTED)) << s;
        EXPECT_EQ(aborted.report.sockets[s].lamp, 3) << s;
    }
    EXPECT_EQ(aborted.report.good, 3);
    EXPECT_EQ(aborted.report.bad, 13);
    EXPECT_EQ(aborted.report.overall, 2);
    EXPECT_EQ(aborted.report.statusId, IDS_STATUS_REJECT_AND_SERIAL_LABEL);
    EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());
    // A4's number is used: its bytes may be in the device.
    EXPECT_EQ(NextInFile(path), "0004");
    const std::string logged = log.Text();
    for (int s = 0; s < 4; ++s)
        EXPECT_NE(logged.find(Format("Serial number %04d taken for socket A%d", s, s + 1)),
                  std::string::npos)
            << s;
    for (int s = 0; s < 3; ++s)
        EXPECT_NE(logged.find(Format("Serial number %04d programmed into socket A%d", s, s + 1)),
                  std::string::npos)
            << s;
    EXPECT_NE(logged.find("Serial number 0003 aborted on its way to socket A4; used up, not "
                          "handed out again"),
              std::string::npos);
    EXPECT_EQ(logged.find("socket A5"), std::string::npos);
}

// Two stations, each a Halcyon40 of its own, program from one control file at the same time,
// the second naming it by its own name or through a symbolic link from a folder of its own:
// no number reaches two devices, the file ends after the last number used, and a link stays
// a link, so both stations go on sharing the one file.
TEST_F(HalcyonSerialTest, TwoGangsOnOneFileNeverProgramANumberTwice) {
    constexpr int kRuns = 8;
    Use(MODEL_HALCYON40);
    ConnectWith(0x1512);
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "the second station through a link" : "both by its name");
        const std::string path = MakeNumbering("0000");
        const std::string link = MakeTestFolder("station-b") + "numbers.sno";
        std::filesystem::create_symlink(path, link);
        const auto numbered = RunAtOnceInTwoProcesses([&](int station) {
            // The stations wait for each other on the real clock.
            SetClock(nullptr);
            std::vector<std::string> numbers;
            if (!Ctrl().GetSerialNumbering().LoadFile(station == 1 && throughLink ? link : path))
                return numbers;
            for (int run = 0; run < kRuns; ++run) {
                for (int s = 0; s < Sockets(); ++s)
                    emulator->Chip(s) = CEmulatedChip(Size());
                std::fill(emulator->Ram().begin(), emulator->Ram().end(), 0xFF);
                const auto program = harness->Run([&] { return Ctrl().ProgramDevice(); });
                if (!program.errors.empty())
                    numbers.push_back("error: " + program.errors.front());
                for (int s = 0; s < Sockets(); ++s) {
                    const Bytes bcd = NumberIn(s);
                    numbers.push_back(Format("%02X%02X", bcd[1], bcd[0]));
                }
            }
            return numbers;
        });
        std::set<std::string> distinct;
        size_t total = 0;
        for (const auto& station : numbered) {
            ASSERT_EQ(station.size(), static_cast<size_t>(kRuns * Sockets()))
                << ::testing::PrintToString(station);
            distinct.insert(station.begin(), station.end());
            total += station.size();
        }
        std::printf("Two gangs programmed %zu numbers; programmed twice: %zu\n", total,
                    total - distinct.size());
        EXPECT_EQ(distinct.size(), total);
        EXPECT_EQ(NextInFile(path), Format("%04zu", total));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_FALSE(std::filesystem::is_symlink(path));
    }
}

class GarnetSerialTest : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        ResetSettings();
    }
    // Connected with a 27C256, and the image to program open: its number's bytes blank.
    Bytes ConnectAndOpenImage() {
        ConnectWith(0x1256);
        Bytes image = TestPattern(Info().Size, 4);
        std::fill_n(image.begin() + kSerialAt, 2, 0xFF);
        harness->OpenImage(image);
        return image;
    }
};

TEST_F(GarnetSerialTest, ARunNumbersEachDeviceAndARefusalFailsTheSocket) {
    const std::string path = MakeNumbering("0070");
    ConnectAndOpenImage();
    auto program = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(program.report.sockets[0].text, Label("0070"));
    EXPECT_EQ(Chip().Get(kSerialAt), Bcd(70)[0]);
    EXPECT_EQ(NextInFile(path), "0071");

    // The programmer refuses the number's transfer: the refusal is reported, the socket
    // fails and the number stays.
    Chip() = CEmulatedChip(Info().Size);
    emulator->Faults().refusePrefix = Format("FP%06X%06X", 2, kSerialAt);
    emulator->Faults().refuseLetter = 'D';
    program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(program));
    EXPECT_FALSE(program.errors.empty());
    EXPECT_NE(program.report.sockets[0].text, Label("0071"));
    EXPECT_EQ(NextInFile(path), "0071");
}

// The programmer refuses the number's header with a letter the short form gives no meaning
// ("NX"): the refusal is reported as the programmer's, and since it refused the transfer as a
// whole the number is given back, and the next device gets it.
TEST_F(GarnetSerialTest, ANumberWhoseHeaderWasRefusedIsGivenBack) {
    const std::string path = MakeNumbering("0075");
    ConnectAndOpenImage();
    emulator->Faults().refusePrefix = Format("FP%06X%06X", 2, kSerialAt);
    emulator->Faults().refuseLetter = 'X';
    CScopedEventLog log;
    auto program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(program));
    EXPECT_EQ(program.errors, Lines{LoadString(IDS_STEP_REFUSED)});
    EXPECT_NE(program.report.sockets[0].text, Label("0075"));
    EXPECT_EQ(NextInFile(path), "0075");
    EXPECT_EQ(log.About("0075"),
              (Lines{"Serial number 0075 taken for the device",
                     "Serial number 0075 refused by the device, handed out again"}));

    emulator->Faults().refusePrefix.clear();
    Chip() = CEmulatedChip(Info().Size);
    program = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(Chip().Get(kSerialAt), Bcd(75)[0]);
    EXPECT_EQ(NextInFile(path), "0076");
}

// A device whose data download the operator aborted gets no number: it is a reject, and the
// number stays for the next device.
TEST_F(GarnetSerialTest, AnAbortedDownloadTakesNoNumber) {
    const std::string path = MakeNumbering("0080");
    ConnectAndOpenImage();
    harness->AbortAfterPolls(2);
    const size_t mark = Mark();
    const auto aborted = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(aborted));
    EXPECT_EQ(aborted.report.sockets[0].text, LoadString(IDS_CTRL_ABORTED));
    EXPECT_EQ(aborted.report.good, 0);
    EXPECT_EQ(CountLines(Since(mark), Format("FP%06X%06X", 2, kSerialAt)), 0u);
    EXPECT_EQ(Chip().Get(kSerialAt), 0xFF);
    EXPECT_EQ(NextInFile(path), "0080");
}

TEST_F(GarnetSerialTest, AKillRightAfterTheNumberWentOutNeverRepeatsIt) {
    const std::string path = MakeNumbering("0090");
    const Bytes image = ConnectAndOpenImage();
    AttachMoment(port, *emulator, NumberSent(*emulator, Format("FP%06X%06X", 2, kSerialAt)),
                 KillProcess);
    ASSERT_TRUE(KilledDuring([&] { Run([&] { return Ctrl().ProgramDevice(); }); }));
    EXPECT_EQ(NextInFile(path), "0091");

    Use(MODEL_GARNET_B);
    ConnectWith(0x1256);
    harness->OpenImage(image);
    const auto program = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(Chip().Get(kSerialAt), Bcd(91)[0]);
    EXPECT_EQ(NextInFile(path), "0092");
}

} // namespace

namespace {

using ProgSettingsHalcyonTest = HalcyonSerialTest;

// The master/split lists of the settings window on a Halcyon20 with RAM: each choice goes to
// the programmer, a refusal keeps the layout before, and the checksum monitor runs only with
// one master.
TEST_F(ProgSettingsHalcyonTest, MasterSplitChoicesFollowTheirRules) {
    Use(MODEL_HALCYON20);
    emulator->SetRamSize(0x200000);
    ConnectWith(0x1512);
    CProgSettingsDlg& settings = Ctrl().GetProgSettings();
    ASSERT_EQ(settings.GetMasterSplit(), 1);
    ASSERT_EQ(settings.SetChecksumMonitor(true), 1);
    EXPECT_EQ(settings.GetChecksumMonitor(), 1);
    const struct {
        int (CProgSettingsDlg::*choose)(int);
        int index;
        int value;
    } steps[] = {
        {&CProgSettingsDlg::ChooseSplit, 1, 3},   // single: two masters
        {&CProgSettingsDlg::ChooseSplit, 2, 6},   // double: four masters
        {&CProgSettingsDlg::ChooseMasters, 3, 9}, // eight, still double
        {&CProgSettingsDlg::ChooseSplit, 0, 7},   // eight, none
        {&CProgSettingsDlg::ChooseMasters, 1, 2}, // two, none
        {&CProgSettingsDlg::ChooseSource, 0, 0},  // one master from the ROM
        {&CProgSettingsDlg::ChooseSplit, 0, 0},   // one master stays as it is
        {&CProgSettingsDlg::ChooseSource, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        const size_t mark = Mark();
        ASSERT_EQ((settings.*step.choose)(step.index), 1)
            << ::testing::PrintToString(Ui().Errors());
        EXPECT_EQ(settings.GetMasterSplit(), step.value);
        EXPECT_TRUE(HasLine(Since(mark), Format("HMS%02X", step.value)));
        if (step.value == 3) {
            EXPECT_EQ(settings.GetChecksumMonitor(), 0);
        }
    }
    emulator->Faults().refusePrefix = "HMS";
    emulator->Faults().refuseLetter = 'M';
    EXPECT_EQ(settings.ChooseMasters(2), 0);
    EXPECT_EQ(settings.GetMasterSplit(), 1);
    EXPECT_EQ(settings.SetChecksumMonitor(true), 1);
}

} // namespace

namespace {

// The Halcyon's range setter on a 16-bit device: words in, byte addresses to the programmer,
// words back; a range the programmer refuses is not kept.
TEST_F(ProgSettingsHalcyonTest, TheAddressRangeGoesOutInBytes) {
    Use(MODEL_HALCYON40);
    ConnectWith(0x1024); // 27C1024, 16-bit
    CProgSettingsDlg& settings = Ctrl().GetProgSettings();
    uint32_t from = 0x80, to = 0xFF;
    size_t mark = Mark();
    ASSERT_EQ(settings.SetAddressRange(from, to), 1) << ::testing::PrintToString(Ui().Errors());
    EXPECT_TRUE(HasLine(Since(mark), "HMF00000100000001FF"));
    EXPECT_EQ(from, 0x80u);
    EXPECT_EQ(to, 0xFFu);
    emulator->Faults().refusePrefix = "HMF";
    emulator->Faults().refuseLetter = 'D';
    from = 0x10;
    to = 0x20;
    EXPECT_EQ(settings.SetAddressRange(from, to), 0);
    EXPECT_EQ(from, 0x80u);
    EXPECT_EQ(to, 0xFFu);
    EXPECT_EQ(settings.GetAddrFrom(), 0x100u);
    EXPECT_EQ(settings.GetAddrTo(), 0x1FFu);

    // Watched: the checksum goes to the programmer with the monitor's command.
    ASSERT_EQ(settings.SetChecksumMonitor(true), 1);
    uint32_t checksum = 0x12345678;
    EXPECT_EQ(settings.SetMasterChecksum(checksum, false), 1);
    EXPECT_EQ(settings.GetMasterChecksum(), 0x12345678u);
    emulator->Faults().refusePrefix = "HMC";
    emulator->Faults().refuseLetter = 'C';
    checksum = 0xCAFE;
    EXPECT_EQ(settings.SetMasterChecksum(checksum, false), 0);
    EXPECT_EQ(checksum, 0x12345678u);
}

} // namespace
