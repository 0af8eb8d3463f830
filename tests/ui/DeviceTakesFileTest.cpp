// What goes into a device is taken from the window at the moment it goes, for that device:
// another program that saves over the window's file while a dialog of the command is open,
// between a Program and its Repeat, or between the devices of a set, is seen by the take itself
// (the file as it is now, or nothing sent with one message, never the old version or two
// versions in one operation). A device whose transfer fails midway keeps its report with the
// reason, counted a reject. Through the main window's real menus and report windows, against
// the emulated programmers.

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/ScriptedHalcyonWindows.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

#include <algorithm>

namespace {

using MenuDriving::Road;

class DeviceTakesFile : public ScriptFrameTest {
protected:
    // An Intel hex image of size bytes, every byte the value.
    static std::string HexOf(uint8_t value, uint32_t size) {
        return IntelImage(std::vector<uint8_t>(size, value), nullptr);
    }

    // Another program saves over the file as editors, objcopy and qelconv do: a new file beside
    // it, renamed over the name (with an old time, as a copy that kept its time has).
    static void SaveOver(const std::string& path, uint8_t value, uint32_t size) {
        WriteFileText(path + ".new", HexOf(value, size));
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, (path + ".new").c_str(), old, 0);
        ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    }

    // Chooses the command from its menu and waits until no box or report is up.
    static void Choose(CMainFrame& frame, const QString& menu, int id, Road road) {
        frame.UpdateCommands();
        ASSERT_TRUE(MenuDriving::Choose(frame, menu, id, road)) << id;
        ASSERT_TRUE(
            GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }

    size_t BoxesSaying(const std::string& text) const {
        return static_cast<size_t>(
            std::count_if(m_ui.boxes.begin(), m_ui.boxes.end(), [&](const CRecordingUi::Box& box) {
                return box.text.find(text) != std::string::npos;
            }));
    }

    static bool Holds(const std::vector<uint8_t>& data, uint8_t value, uint32_t from,
                      uint32_t size) {
        return data.size() >= from + size &&
               std::all_of(data.begin() + from, data.begin() + from + size,
                           [value](uint8_t b) { return b == value; });
    }

    // Data for the device went out since the line count mark: a download's header.
    static bool DataSentSince(const CProgrammerEmulator& emulator, size_t mark) {
        const auto& lines = emulator.Lines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                           [](const std::string& line) {
                               return line.rfind("FXP", 0) == 0 || line.rfind("FP", 0) == 0;
                           });
    }

    static QString Text(QDialog& report, const char* name) {
        auto* label = report.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

    // Waits until the report's operation has ended, then calls what follows.
    static void AfterBody(QDialog& report, const std::function<void(QDialog&)>& then) {
        auto* ok = report.findChild<QPushButton*>("okButton");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(GuiTest::WaitUntil([ok] { return ok->isEnabled(); }));
        then(report);
    }

    // Repeat on the report; the next device's report, once its operation has ended, counts good
    // and bad devices, and is closed (repeated set then).
    static void RepeatCounting(QDialog& report, const QString& good, const QString& bad,
                               bool& repeated) {
        GuiTest::OnNextModal([good, bad, &repeated](QDialog& again) {
            AfterBody(again, [&](QDialog& done) {
                repeated = true;
                EXPECT_EQ(Text(done, "goodCount"), good);
                EXPECT_EQ(Text(done, "badCount"), bad);
                done.findChild<QPushButton*>("okButton")->click();
            });
        });
        report.findChild<QPushButton*>("repeatButton")->click();
    }

    std::string Reloaded(const std::string& path) const {
        return LoadString(IDS_FILE_CHANGED) + "\n\n" + path;
    }
};

// Program, then another program saves over the file and a blank device goes in; the report's
// Repeat programs the file as it is now into the second device, says once that the window
// read it again, and counts both devices.
TEST_F(DeviceTakesFile, RepeatTakesTheFileAsItIsNow) {
    constexpr uint32_t kSize = 0x10000; // a 27C512
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    UseReportWindows();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1512), 1);
    const std::string path = folder + "img.hex";
    WriteFileText(path, HexOf(0x41, kSize));
    ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);

    bool second = false;
    GuiTest::OnNextModal([&](QDialog& report) {
        AfterBody(report, [&](QDialog& first) {
            EXPECT_EQ(Text(first, "goodCount"), "Good: 1");
            EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0x41, 0, kSize));
            SaveOver(path, 0x42, kSize);
            ASSERT_TRUE(emulator.Chip(0).Erase());
            RepeatCounting(first, "Good: 2", "Bad: 0", second);
        });
    });
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Mouse);
    EXPECT_TRUE(second);
    EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0x42, 0, kSize)) << "device 2 got the old file";
    EXPECT_EQ(BoxesSaying(Reloaded(path)), 1u);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    frame->Documents().CloseAllDocuments(false);
}

// The command's own dialog stands between the window's check and the take: another program
// saves over the file while it is open. The append (GarnetB) and the download into the RAM
// (Halcyon40) send the file as it is when OK is pressed, after one box that says so.
TEST_F(DeviceTakesFile, ADialogBeforeTheTakeLetsNoOldVersionThrough) {
    constexpr uint32_t kSize = 0x8000; // a 27C256
    struct Case {
        const char* name;
        int model;
        int command;
        std::vector<uint8_t> (*got)(CProgrammerEmulator&);
    };
    const Case kCases[] = {
        {"GarnetB's Append", MODEL_GARNET_B, ID_PROG_APPEND,
         [](CProgrammerEmulator& e) { return e.Chip(0).Data(); }},
        {"Halcyon40's download", MODEL_HALCYON40, ID_PROG_DOWNLOAD,
         [](CProgrammerEmulator& e) { return e.Ram(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        CProgrammerEmulator emulator(c.model);
        auto frame = Connect(emulator);
        frame->show();
        CHostProgrammerCtrl& controller = c.model == MODEL_HALCYON40
                                              ? static_cast<CHostProgrammerCtrl&>(frame->Halcyon())
                                              : static_cast<CHostProgrammerCtrl&>(frame->Garnet());
        ASSERT_EQ(controller.SetDeviceTypeByCode(0x1256), 1);
        const std::string path = folder + "img.hex";
        WriteFileText(path, HexOf(0x42, kSize));
        ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
        CScriptedDialogs dialogs;
        dialogs.onAppend = [&](CAppendSpecDlg& dialog) {
            SaveOver(path, 0x43, kSize);
            dialog.Edit(CLinkedRanges::FROM, "0");
            dialog.Edit(CLinkedRanges::TO, "7FFF");
            dialog.Edit(CLinkedRanges::FILE_FROM, "0");
            return dialog.OnOK() ? IDOK : IDCANCEL;
        };
        CScriptedHalcyonWindows halcyon;
        halcyon.sendData.push_back([&](CSendDataDlg& dialog) {
            SaveOver(path, 0x43, kSize);
            dialog.OnChangeBufferTo("7FFF");
            return IDOK;
        });
        const size_t mark = emulator.Lines().size();
        Choose(*frame, "Programmer", c.command, Road::Keyboard);
        EXPECT_TRUE(DataSentSince(emulator, mark));
        EXPECT_TRUE(Holds(c.got(emulator), 0x43, 0, kSize)) << "the old version went out";
        EXPECT_EQ(BoxesSaying(Reloaded(path)), 1u);
        frame->Documents().CloseAllDocuments(false);
    }
}

// A file of two 27C256s' worth, programmed as a set: another program saves over it while the
// question for the second device is up. The second device gets nothing from the new version
// (its first half went into device 1): one box says so, and the next Program starts afresh
// from the file as it is now.
TEST_F(DeviceTakesFile, TheDevicesOfASetTakeOneVersion) {
    constexpr uint32_t kDevice = 0x8000;
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1256), 1);
    const std::string path = folder + "set.hex";
    WriteFileText(path, HexOf(0x51, 2 * kDevice));
    ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
    const std::string nextDevice = LoadString(IDS_CTRL_NEXT_DEVICE);
    size_t mark = 0;
    m_ui.onBox = [&](const CRecordingUi::Box& box) {
        if (box.text.rfind(nextDevice, 0) != 0)
            return;
        SaveOver(path, 0x52, 2 * kDevice);
        ASSERT_TRUE(emulator.Chip(0).Erase());
        mark = emulator.Lines().size();
    };
    m_ui.answers = {IDYES, IDOK};
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Mouse);
    m_ui.onBox = nullptr;
    EXPECT_EQ(BoxesSaying(nextDevice), 1u);
    const std::string gone = Format(LoadString(IDS_CTRL_VERSION_GONE).c_str(), path.c_str());
    EXPECT_EQ(BoxesSaying(gone), 1u);
    EXPECT_FALSE(DataSentSince(emulator, mark)) << "device 2 took part of another version";
    EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0xFF, 0, kDevice));
    EXPECT_FALSE(frame->Vireo().GetFrame().LastOperationPassed());

    // A new Program takes the file as it is now (and asks about the set again).
    m_ui.boxes.clear();
    m_ui.answers = {IDYES, IDCANCEL};
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Keyboard);
    EXPECT_EQ(BoxesSaying(Reloaded(path)), 1u);
    EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0x52, 0, kDevice));
    frame->Documents().CloseAllDocuments(false);
}

// The download of a Prog breaks off midway (a block arrives corrupted, or the programmer is
// pulled): the report stays with the reason and counts the device a reject. After the corrupted
// block a Repeat on a good link counts the next device good beside it.
TEST_F(DeviceTakesFile, ADeviceWhoseTransferFailsIsARejectInItsReport) {
    constexpr uint32_t kSize = 0x10000;
    const std::vector<uint8_t> image = TestPattern(kSize, 0x105);
    const std::string path = folder + "random.bin";
    WriteFileText(path, std::string(image.begin(), image.end()));
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "the programmer pulled" : "a corrupted block");
        m_ui.boxes.clear();
        CProgrammerEmulator emulator(MODEL_VIREO);
        auto frame = Connect(emulator);
        frame->show();
        UseReportWindows();
        ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1512), 1);
        ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
        if (pulled)
            emulator.Faults().unplugAfterBlocks = 40;
        else
            emulator.Faults().corruptDownload = true;
        bool repeated = false;
        std::string why;
        GuiTest::OnNextModal([&](QDialog& report) {
            AfterBody(report, [&](QDialog& failed) {
                why = Text(failed, "statusLine").toStdString();
                EXPECT_EQ(Text(failed, "goodCount"), "Good: 0");
                EXPECT_EQ(Text(failed, "badCount"), "Bad: 1");
                if (pulled) {
                    GuiTest::Screenshot(failed, "report-programmer-pulled");
                    failed.findChild<QPushButton*>("okButton")->click();
                    return;
                }
                GuiTest::Screenshot(failed, "report-transfer-failed");
                ASSERT_TRUE(emulator.Chip(0).Erase());
                RepeatCounting(failed, "Good: 1", "Bad: 1", repeated);
            });
        });
        Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Keyboard);
        // The report says what the one box said.
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(why, errors.front());
        if (pulled) {
            EXPECT_FALSE(frame->Vireo().GetFrame().LastOperationPassed());
            frame->Documents().CloseAllDocuments(false);
            continue;
        }
        EXPECT_TRUE(repeated);
        EXPECT_EQ(BoxesSaying(LoadString(IDS_CTRL_FILE_CHECKSUM)), 1u);
        const std::vector<uint8_t>& chip = emulator.Chip(0).Data();
        ASSERT_GE(chip.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.begin()));
        frame->Documents().CloseAllDocuments(false);
    }
}

} // namespace
