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
#include "platform/FileUtil.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/FuseMapBytes.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/ScriptedHalcyonWindows.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/formats/PofImage.h"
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
    // A line of the report whole, where the window shows a long one cut in its middle.
    static QString WholeText(QDialog& report, const char* name) {
        auto* label = report.findChild<QLabel*>(name);
        return label ? label->toolTip() : QString();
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

// Program, then another program removes the file, and Repeat: the window keeps what it read and
// says so once; the second device is programmed from it, and the report's file line says the
// bytes are as read, the file no longer at that name.
TEST_F(DeviceTakesFile, ARepeatAfterTheNameWasRemovedSaysTheBytesAreAsRead) {
    constexpr uint32_t kSize = 0x10000;
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    UseReportWindows();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1512), 1);
    const std::string path = folder + "gone.hex";
    WriteFileText(path, HexOf(0x46, kSize));
    ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
    QString first, second;
    bool repeated = false;
    GuiTest::OnNextModal([&](QDialog& report) {
        AfterBody(report, [&](QDialog& done) {
            first = WholeText(done, "subStatusLine");
            ASSERT_EQ(::unlink(path.c_str()), 0);
            ASSERT_TRUE(emulator.Chip(0).Erase());
            GuiTest::OnNextModal([&](QDialog& again) {
                AfterBody(again, [&](QDialog& last) {
                    repeated = true;
                    second = WholeText(last, "subStatusLine");
                    EXPECT_EQ(Text(last, "goodCount"), "Good: 2");
                    last.findChild<QPushButton*>("okButton")->click();
                });
            });
            done.findChild<QPushButton*>("repeatButton")->click();
        });
    });
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Mouse);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(first.toStdString(), path);
    EXPECT_EQ(second.toStdString(), path + " " + LoadString(IDS_UNFOLLOWED_MARK));
    EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0x46, 0, kSize));
    ASSERT_EQ(m_ui.boxes.size(), 1u) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(m_ui.boxes[0].text, Format(LoadString(IDS_NAME_UNREADABLE).c_str(), path.c_str(),
                                         FileErrorText(ENOENT).c_str()));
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

    // The refusal was the one box: the window read the file again without another.
    EXPECT_EQ(BoxesSaying(Reloaded(path)), 0u);
    EXPECT_EQ(m_ui.boxes.size(), 3u) << "more than the set's two questions and the refusal";
    // A new Program takes the file as it is now (and asks about the set again).
    m_ui.boxes.clear();
    m_ui.answers = {IDYES, IDCANCEL};
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Keyboard);
    EXPECT_EQ(BoxesSaying(Reloaded(path)), 0u);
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

namespace {

// How another program saves over the window's file while a question of the road is up: a new
// file renamed over the name (editors, objcopy, qelconv), or the same file written into where it
// stands (cp).
enum class Saving { Rename, InPlace };

void SaveAs(const std::string& path, const std::string& text, Saving how) {
    if (how == Saving::InPlace) {
        WriteFileText(path, text);
        return;
    }
    WriteFileText(path + ".new", text);
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
}

// The question a road asks between its check of the window and the bytes it sends.
enum class Question {
    NotBlankRetry,  // "The device is not blank..." answered Retry, a blank device in
    NotBlankIgnore, // the same answered Ignore
    SetOfDevices,   // "File is larger than device..." answered Yes
    SocketEmpty,    // "The socket is empty..." in a set, answered Retry with a device in
    NeedBlank,      // the Need Blank Device dialog, OK with a blank device in
    AppendRange,    // the dialog of the ranges to append, OK
    SendData,       // the Halcyon's Send Data to Programmer Buffer dialog, OK
    SpecialProg,    // a special-function dialog's Prog
};

// What the road does once the question is answered.
enum class Outcome {
    NewWhole,    // the file as it is now goes whole (the window read it again, said once)
    NothingSent, // nothing more goes, after one box: the run had taken the old version
    Refused,     // the new file is not one the device takes: refused with the door's box
};

constexpr uint16_t kGal16v8 = 0x8016;

// A JEDEC map of the GAL16V8: its 2194 fuses from a seeded pattern.
std::vector<uint8_t> GalFuses(uint8_t version) {
    std::vector<uint8_t> fuses((2194 + 7) / 8);
    uint32_t state = 0x9E3779B9u * version;
    for (uint8_t& b : fuses) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    fuses.back() &= 0x03; // 2194 = 274 * 8 + 2
    return fuses;
}

std::string JedecOf(const std::vector<uint8_t>& fuses, uint32_t count) {
    std::string bits;
    for (uint32_t n = 0; n < count; ++n)
        bits += (fuses[n / 8] >> (n % 8) & 1) ? '1' : '0';
    return "\x02*\nQF" + std::to_string(count) + "*\nL0 " + bits + "*\n\x03";
}

std::string PofOf(int tag, uint8_t version) {
    PofImage pof;
    pof.Text(1, "").Text(2, "EPM7032").Text(3, "").Packet(5, pof.Word(0));
    const std::string data(64, static_cast<char>(0x10 + version));
    if (tag == 17)
        pof.Fuses17(512, data);
    else
        pof.Packet(7, data);
    return pof.Build();
}

// An Intel hex image of size bytes of the version's value, with bytes of its own at an address.
std::string ImageOf(uint8_t value, uint32_t size, uint32_t at = 0,
                    const std::vector<uint8_t>& own = {}) {
    std::vector<uint8_t> bytes(size, value);
    std::copy(own.begin(), own.end(), bytes.begin() + at);
    return IntelImage(bytes, nullptr);
}

// Every byte of the chip from an address on, memory or state bytes past it, holds the value.
bool AllAre(const CEmulatedChip& chip, uint32_t from, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i)
        if (chip.Get(from + i) != value)
            return false;
    return true;
}

// Images of 64 KiB and 32 KiB, every byte 0x40 plus the version.
std::string Image64K(uint8_t v) { return ImageOf(0x40 + v, 0x10000); }
std::string Image32K(uint8_t v) { return ImageOf(0x40 + v, 0x8000); }

// The chip holds 64 KiB or 32 KiB of the version's image from address 0; the RAM 32 KiB.
bool Chip64K(CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
    return AllAre(e.Chip(0), 0, 0x10000, static_cast<uint8_t>(0x40 + v));
}
bool Chip32K(CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
    return AllAre(e.Chip(0), 0, 0x8000, static_cast<uint8_t>(0x40 + v));
}
bool Ram32K(CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
    const std::vector<uint8_t>& ram = e.Ram();
    return ram.size() >= 0x8000 &&
           std::all_of(ram.begin(), ram.begin() + 0x8000, [v](uint8_t b) { return b == 0x40 + v; });
}

// The GAL's map as a JEDEC file, and the chip holding it as the family's transforms put it there.
std::string GalMap(uint8_t v) { return JedecOf(GalFuses(v), 2194); }
bool GalHolds(CProgrammerEmulator& e, CHostProgrammerCtrl& controller, int family, uint8_t v) {
    const std::vector<uint8_t> bytes = DeviceBytesOfFuseMap(
        controller.GetDeviceTypeDlg(), FamilyRow(family).xformsKind, GalFuses(v));
    const std::vector<uint8_t>& chip = e.Chip(0).Data();
    return chip.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), chip.begin());
}
bool VireoGal(CProgrammerEmulator& e, CMainFrame& f, uint8_t v) {
    return GalHolds(e, f.Vireo(), FAMILY_VIREO, v);
}
bool GarnetGal(CProgrammerEmulator& e, CMainFrame& f, uint8_t v) {
    return GalHolds(e, f.Garnet(), FAMILY_GARNET, v);
}

bool HoldsBytes(const std::vector<uint8_t>& data, uint32_t from,
                const std::vector<uint8_t>& bytes) {
    return data.size() >= from + bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), data.begin() + from);
}

} // namespace

// Every road into a device, with the window's file saved over by another program while the
// question the road asks is up (by a rename and in place): what goes in is the file as it is
// once the question is answered, whole, or, where the run had already taken the old version,
// nothing more after one box; never a byte of the old version.
TEST_F(DeviceTakesFile, EveryRoadTakesTheFileAsItIsOnceItsQuestionIsAnswered) {
    constexpr uint32_t kEeprom88 = 0x2000; // the ATmega88's EEPROM image behind its flash
    struct Way {
        const char* name;
        int model;
        uint16_t device;
        int command;
        const char* file;
        std::string (*version)(uint8_t); // the window's file (1) and what is saved over it (2)
        Question question;
        int specialRow; // the special dialog's row whose Prog is pressed
        Outcome outcome;
        // The device (or the programmer's RAM) holds the version whole.
        bool (*holds)(CProgrammerEmulator&, CMainFrame&, uint8_t);
    };
    static const Way kRoads[] = {
        {"Vireo's Prog, not blank, Retry", MODEL_VIREO, 0x1512, ID_PROG_PROGRAM, "img.hex",
         Image64K, Question::NotBlankRetry, 0, Outcome::NothingSent, Chip64K},
        {"Vireo's Prog, not blank, Ignore", MODEL_VIREO, 0x1512, ID_PROG_PROGRAM, "img.hex",
         Image64K, Question::NotBlankIgnore, 0, Outcome::NothingSent, Chip64K},
        {"Vireo's Prog, the set's question", MODEL_VIREO, 0x1256, ID_PROG_PROGRAM, "set.hex",
         Image64K, Question::SetOfDevices, 0, Outcome::NothingSent, Chip32K},
        {"Vireo's Prog, an empty socket in a set", MODEL_VIREO, 0x1256, ID_PROG_PROGRAM, "set.hex",
         Image64K, Question::SocketEmpty, 0, Outcome::NothingSent, Chip32K},
        {"Vireo's Prog of a GAL, Need Blank", MODEL_VIREO, kGal16v8, ID_PROG_PROGRAM, "map.jed",
         GalMap, Question::NeedBlank, 0, Outcome::NewWhole, VireoGal},
        {"GarnetB's Prog of a GAL, Need Blank", MODEL_GARNET_B, kGal16v8, ID_PROG_PROGRAM,
         "map.jed", GalMap, Question::NeedBlank, 0, Outcome::NewWhole, GarnetGal},
        {"GarnetB's Prog, Need Blank", MODEL_GARNET_B, 0x1256, ID_PROG_PROGRAM, "img.hex", Image32K,
         Question::NeedBlank, 0, Outcome::NothingSent, Chip32K},
        {"Vireo's Append", MODEL_VIREO, 0x1512, ID_PROG_APPEND, "img.hex", Image64K,
         Question::AppendRange, 0, Outcome::NewWhole, Chip32K},
        {"GarnetB's Append", MODEL_GARNET_B, 0x1256, ID_PROG_APPEND, "img.hex", Image32K,
         Question::AppendRange, 0, Outcome::NewWhole, Chip32K},
        {"Halcyon40's download", MODEL_HALCYON40, 0x1256, ID_PROG_DOWNLOAD, "img.hex", Image32K,
         Question::SendData, 0, Outcome::NewWhole, Ram32K},
        {"Halcyon40's download, a POF of another packet", MODEL_HALCYON40, 0x8732, ID_PROG_DOWNLOAD,
         "img.pof", [](uint8_t v) { return PofOf(v == 1 ? 17 : 7, v); }, Question::SendData, 0,
         Outcome::Refused,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return HoldsBytes(e.Ram(), 0, std::vector<uint8_t>(64, 0x10 + v));
         }},
        {"PIC16C54's Configuration", MODEL_VIREO, 0x6054, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x2000, 0x1FFE, {0x0F, static_cast<uint8_t>(0xF0 + v)});
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             // The word goes to the device low byte first.
             return e.Chip(0).Get(0x1FFE) == 0xF0 + v && e.Chip(0).Get(0x1FFF) == 0x0F;
         }},
        {"PIC16F84A's Configuration", MODEL_VIREO, 0x6084, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x4010, 0x400E,
                            {0x10, static_cast<uint8_t>(v == 1 ? 0xFF : 0xAB)});
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return e.Chip(0).Get(0x400E) == (v == 1 ? 0xFF : 0xAB) &&
                    e.Chip(0).Get(0x400F) == 0x10;
         }},
        {"PIC16F84A's User ID", MODEL_VIREO, 0x6084, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x4010, 0x4000,
                            std::vector<uint8_t>(8, static_cast<uint8_t>(0x30 + v)));
         },
         Question::SpecialProg, 2, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), 0x4000, 8, static_cast<uint8_t>(0x30 + v));
         }},
        {"SST89C58's first block (36)", MODEL_VIREO, 0x5F58, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0xF800, 0xF000,
                            std::vector<uint8_t>(0x800, static_cast<uint8_t>(0x60 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), 0xF000, 0x800, static_cast<uint8_t>(0x60 + v));
         }},
        {"AT89C51RD2's first data special (42)", MODEL_VIREO, 0x5A54, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x10004, 0x10000,
                            std::vector<uint8_t>(4, static_cast<uint8_t>(0x70 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return e.Chip(0).specialData[0] ==
                    std::vector<uint8_t>{static_cast<uint8_t>(0x70 + v)};
         }},
        {"P89LPC932's first row (43)", MODEL_VIREO, 0x5932, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x2040, 0x2000,
                            std::vector<uint8_t>(0x40, static_cast<uint8_t>(0x80 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), 0x2000, 32, static_cast<uint8_t>(0x80 + v));
         }},
        {"HT48R10A-1's option byte (46)", MODEL_VIREO, 0x5481, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x1802, 0x1800,
                            std::vector<uint8_t>(2, static_cast<uint8_t>(0x90 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), 0x1800, 1, static_cast<uint8_t>(0x90 + v));
         }},
        {"AT89LP6440's first block (51)", MODEL_VIREO, 0x5964, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, 0x10800, 0x10000,
                            std::vector<uint8_t>(0x800, static_cast<uint8_t>(0xB0 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), 0x10000, 0x800, static_cast<uint8_t>(0xB0 + v));
         }},
        {"ATmega88's Data EE", MODEL_VIREO, 0x7088, ID_PROG_SPECIAL, "img.hex",
         [](uint8_t v) {
             return ImageOf(0xFF, kEeprom88 + 0x200, kEeprom88,
                            std::vector<uint8_t>(0x200, static_cast<uint8_t>(0xA0 + v)));
         },
         Question::SpecialProg, 1, Outcome::NewWhole,
         [](CProgrammerEmulator& e, CMainFrame&, uint8_t v) {
             return AllAre(e.Chip(0), kEeprom88, 0x200, static_cast<uint8_t>(0xA0 + v));
         }},
    };
    for (const Way& road : kRoads)
        for (const Saving saving : {Saving::Rename, Saving::InPlace}) {
            SCOPED_TRACE(std::string(road.name) +
                         (saving == Saving::Rename ? ", saved by a rename" : ", written in place"));
            m_ui.boxes.clear();
            m_ui.answers.clear();
            CProgrammerEmulator emulator(road.model);
            auto frame = Connect(emulator);
            frame->show();
            CHostProgrammerCtrl& controller =
                road.model == MODEL_VIREO ? static_cast<CHostProgrammerCtrl&>(frame->Vireo())
                : road.model == MODEL_HALCYON40
                    ? static_cast<CHostProgrammerCtrl&>(frame->Halcyon())
                    : static_cast<CHostProgrammerCtrl&>(frame->Garnet());
            ASSERT_EQ(controller.SetDeviceTypeByCode(road.device), 1);
            controller.MarkSpecialsExamined();
            const std::string path = folder + road.file;
            WriteFileText(path, road.version(1));
            ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
            // A device that is not blank, or none, where the question is about that.
            const std::vector<uint8_t> used(emulator.Chip(0).Size(), 0x11);
            if (road.question == Question::NotBlankRetry ||
                road.question == Question::NotBlankIgnore || road.question == Question::NeedBlank)
                emulator.Chip(0).Fill(0, used);
            if (road.question == Question::SocketEmpty)
                emulator.Chip(0).present = false;

            size_t mark = 0;
            bool asked = false;
            // Another program saves over the file; a blank device goes in where asked for.
            auto question = [&](bool blankIn) {
                asked = true;
                SaveAs(path, road.version(2), saving);
                if (blankIn) {
                    emulator.Chip(0).present = true;
                    emulator.Chip(0).ReplaceWithBlank();
                }
                mark = emulator.Lines().size();
            };
            const std::string notBlank = LoadString(IDS_CTRL_NOT_BLANK_RETRY);
            const std::string empty = LoadString(IDS_CTRL_SOCKET_EMPTY_RETRY);
            const std::string set = LoadString(IDS_CTRL_SET_OF_DEVICES);
            m_ui.onBox = [&](const CRecordingUi::Box& box) {
                if (road.question == Question::NotBlankRetry && box.text == notBlank) {
                    question(true);
                    m_ui.answers.push_front(IDRETRY);
                } else if (road.question == Question::NotBlankIgnore && box.text == notBlank) {
                    question(false);
                    m_ui.answers.push_front(IDIGNORE);
                } else if (road.question == Question::SetOfDevices && box.text == set) {
                    question(false);
                    m_ui.answers.push_front(IDYES);
                } else if (road.question == Question::SocketEmpty && box.text == empty) {
                    question(true);
                    m_ui.answers.push_front(IDRETRY);
                } else if (box.text == set) {
                    m_ui.answers.push_front(IDYES);
                }
            };
            CScriptedDialogs dialogs;
            dialogs.onNeedBlank = [&](CNeedBlankDlg& dialog) {
                if (asked)
                    return dialog.OnCancel();
                question(true);
                return dialog.OnOK();
            };
            dialogs.onAppend = [&](CAppendSpecDlg& dialog) {
                question(false);
                dialog.Edit(CLinkedRanges::FROM, "0");
                dialog.Edit(CLinkedRanges::TO, "7FFF");
                dialog.Edit(CLinkedRanges::FILE_FROM, "0");
                return dialog.OnOK() ? IDOK : IDCANCEL;
            };
            CScriptedHalcyonWindows halcyon;
            halcyon.sendData.push_back([&](CSendDataDlg& dialog) {
                question(false);
                dialog.OnChangeBufferTo(road.device == 0x8732 ? "3F" : "7FFF");
                return IDOK;
            });
            CScriptedSpecialWindows specials;
            specials.script = [&](CSpecialDlg& dialog) {
                question(false);
                dialog.OnProg(road.specialRow);
            };
            const std::vector<uint8_t> ramBefore = emulator.Ram();
            Choose(*frame, "Programmer", road.command, Road::Keyboard);
            m_ui.onBox = nullptr;
            ASSERT_TRUE(asked) << "the road asked no question";

            EXPECT_FALSE(road.holds(emulator, *frame, 1)) << "the old version went in";
            const std::vector<std::string> errors = m_ui.Errors();
            switch (road.outcome) {
            case Outcome::NewWhole:
                EXPECT_TRUE(road.holds(emulator, *frame, 2)) << "the file as it is now did not go";
                EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
                EXPECT_EQ(BoxesSaying(Reloaded(path)), 1u);
                break;
            case Outcome::NothingSent:
                EXPECT_FALSE(DataSentSince(emulator, mark)) << "bytes went after the question";
                EXPECT_EQ(errors, std::vector<std::string>{Format(
                                      LoadString(IDS_CTRL_VERSION_GONE).c_str(), path.c_str())});
                // The window read the file again without a box of its own.
                EXPECT_EQ(BoxesSaying(Reloaded(path)), 0u);
                break;
            case Outcome::Refused:
                EXPECT_EQ(emulator.Ram(), ramBefore) << "the RAM took a file it cannot hold";
                EXPECT_EQ(errors,
                          std::vector<std::string>{LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)});
                break;
            }
            frame->Documents().CloseAllDocuments(false);
        }
}
