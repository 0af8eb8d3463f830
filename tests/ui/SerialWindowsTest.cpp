// The serial-numbering windows run for real offscreen on a Vireo connected to the emulated
// programmer: a new control file made, encoded, saved and armed in "Serial Numbering", Cancel
// that drops the changes, and "Next Serial Number" as a script asks for it.

#include "app/RepeatedKeys.h"
#include "controllers/ControllerMessages.h"
#include "controllers/ui/QtSerialWindows.h"
#include "platform/StringTable.h"
#include "tests/controllers/TwoProcesses.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScopedReportWindows.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

using GuiTest::Find;

namespace {

class SerialWindows : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        ResetSettings();
        InstallSerialWindows();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
        Ui().boxes.clear();
        folder = MakeTestFolder("serial-windows");
    }
    void TearDown() override {
        SetSerialWindows(nullptr);
        VireoFixture::TearDown();
    }
    CSerialNumDlg& Serial() { return Ctrl().GetSerialNumbering(); }
    static void Choose(QComboBox* combo, const QString& item) {
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void TypeInto(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The window's model saves a new file of BCD numbers, next 0100, Auto Program off, as the
    // chosen name (with ".SNO"): its path.
    std::string SaveNumbering(const std::string& chosen) {
        Serial().NewFile();
        Serial().ChooseFormat(SERIAL_BCD);
        EXPECT_TRUE(Serial().EnterNextSerial("0100"));
        EXPECT_TRUE(Serial().SaveFileAs(chosen));
        return Serial().GetFileName();
    }
    // Another station, another process, loads the file, changes it first when asked, and takes
    // three numbers from it: the numbers it took.
    static std::vector<std::string>
    AnotherStationTakesThree(const std::string& path,
                             const std::function<void(CSerialNumDlg&)>& before = {}) {
        return RunInAnotherProcess([&] {
            CSerialNumDlg station;
            std::vector<std::string> numbers;
            if (!station.LoadFile(path))
                return numbers;
            if (before)
                before(station);
            for (int i = 0; i < 3; ++i) {
                CSerialNumDlg::Taken number;
                numbers.push_back(station.TakeSerial(number) ? number.text : "refused");
            }
            return numbers;
        });
    }

    std::string folder;
};

TEST_F(SerialWindows, ANewFileIsEncodedSavedAndArmed) {
    GuiTest::OnNextModal([this](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "serial-numbering-no-file");
        auto* format = Find<QComboBox>(dialog, "formatCombo");
        ASSERT_NE(format, nullptr);
        EXPECT_FALSE(format->isEnabled());
        EXPECT_EQ(format->currentIndex(), -1);
        EXPECT_TRUE(Find<QLineEdit>(dialog, "nextSerialEdit")->text().isEmpty());
        EXPECT_FALSE(Find<QPushButton>(dialog, "programSerialButton")->isEnabled());

        Find<QPushButton>(dialog, "newButton")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "fileNameEdit")->text(), "NOT SAVED");
        EXPECT_EQ(format->currentText(), "Binary");
        EXPECT_EQ(Find<QComboBox>(dialog, "baseCombo")->currentText(), "Hexadecimal");
        EXPECT_EQ(Find<QComboBox>(dialog, "lengthCombo")->currentText(), "2");
        EXPECT_EQ(Find<QLineEdit>(dialog, "nextSerialEdit")->text(), "0000");
        EXPECT_EQ(Find<QComboBox>(dialog, "orderCombo")->currentText(), "LS First");
        EXPECT_EQ(Find<QComboBox>(dialog, "adjustCombo")->currentText(), "None");
        EXPECT_FALSE(Find<QLineEdit>(dialog, "adjustAddressEdit")->isVisible());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "autoProgramCheck")->isEnabled());

        // Unicode Hexadecimal with a length of 3 bytes: 4 bytes, MS first in both lists.
        Choose(Find<QComboBox>(dialog, "lengthCombo"), "3");
        Choose(format, "Unicode Hexadecimal");
        EXPECT_EQ(Find<QComboBox>(dialog, "lengthCombo")->currentText(), "4");
        EXPECT_EQ(Find<QLineEdit>(dialog, "nextSerialEdit")->text(), "00");
        EXPECT_EQ(Find<QComboBox>(dialog, "orderCombo")->currentText(), "MS First");
        EXPECT_EQ(Find<QComboBox>(dialog, "byteOrderCombo")->currentText(), "MS First");
        EXPECT_EQ(Find<QLabel>(dialog, "orderLabel")->text(), "Word Order:");

        // PIC mode: words only, no adjust field, no byte-in-word order.
        Choose(format, "PIC mode");
        EXPECT_EQ(Items(Find<QComboBox>(dialog, "widthCombo")), QStringList{"Word (12-16 bits)"});
        EXPECT_EQ(Items(Find<QComboBox>(dialog, "adjustCombo")), QStringList{"None"});
        EXPECT_EQ(Items(Find<QComboBox>(dialog, "byteOrderCombo")), QStringList{"n/a"});

        Choose(format, "BCD");
        Choose(Find<QComboBox>(dialog, "widthCombo"), "Byte (8 bits)");
        Choose(Find<QComboBox>(dialog, "lengthCombo"), "2");
        Choose(Find<QComboBox>(dialog, "adjustCombo"), "Inverse");
        EXPECT_TRUE(Find<QLineEdit>(dialog, "adjustAddressEdit")->isVisible());
        TypeInto(Find<QLineEdit>(dialog, "startAddressEdit"), "40");
        // A ninth digit beeps and leaves the address as it was.
        TypeInto(Find<QLineEdit>(dialog, "adjustAddressEdit"), "123456789");
        EXPECT_FALSE(Ui().beeps.empty());
        TypeInto(Find<QLineEdit>(dialog, "nextSerialEdit"), "12");
        EXPECT_EQ(Serial().GetText(), "0012");
        EXPECT_EQ(Find<QLabel>(dialog, "baseLetter")->text(), "d");

        Ui().files = {folder + "batch.dat"};
        Find<QPushButton>(dialog, "saveAsButton")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "fileNameEdit")->text().toStdString(),
                  folder + "batch.SNO");
        auto* armed = Find<QCheckBox>(dialog, "autoProgramCheck");
        EXPECT_TRUE(armed->isEnabled());
        armed->setChecked(true);
        GuiTest::Screenshot(dialog, "serial-numbering-bcd-inverse");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
    CSerialNumDlg saved;
    ASSERT_TRUE(saved.LoadFile(folder + "batch.SNO"));
    EXPECT_EQ(saved.GetText(), "0012");
    EXPECT_EQ(saved.GetMode(), 1);
    EXPECT_EQ(saved.GetSerialAddress(), 0x40u);
    EXPECT_EQ(saved.GetAdjustLength(), 2);
    EXPECT_TRUE(Serial().IsActive());
}

TEST_F(SerialWindows, CancelAfterAChangeAsksAndDropsIt) {
    Serial().NewFile();
    ASSERT_TRUE(Serial().SaveFileAs(folder + "keep"));
    GuiTest::OnNextModal([this](QDialog& dialog) {
        TypeInto(Find<QLineEdit>(dialog, "nextSerialEdit"), "99");
        Ui().answers = {IDNO};
        Find<QPushButton>(dialog, "cancelButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(Ui().boxes.empty());
        EXPECT_EQ(Ui().boxes.back().text, LoadString(IDS_CTRL_ABANDON_SNO_CHANGES));
        Ui().answers = {IDYES};
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    Ctrl().OpenSerialNumbering();
    EXPECT_EQ(Serial().GetText(), "0000");
    EXPECT_FALSE(Serial().IsModified());
}

// Station A has "Serial Numbering" open on the shared control file (next number 0100, Auto
// Program off) while station B, another process, changes it: takes 0100 to 0102, and may turn
// Auto Program on (SER_NO AUTO) or change the description. Whatever A then changes and writes
// (Auto Program with OK, a description with Save, a number typed), only what A changed goes
// into the file: the number B left stays, so none of B's numbers is handed out again, and so
// does B's Auto Program and description unless A changed them too.
TEST_F(SerialWindows, AWindowLeftOpenWhileAnotherStationNumbersWritesOnlyWhatItChanged) {
    const std::function<void(CSerialNumDlg&)> takeThree;
    const auto autoOn = [](CSerialNumDlg& station) { station.SetMode(1); };
    const auto describe = [](CSerialNumDlg& station) {
        station.SetDescription("Line 9");
        station.SaveFile();
    };
    // What A does in its window.
    const auto autoProgramThenOk = [](QDialog& dialog) {
        Find<QCheckBox>(dialog, "autoProgramCheck")->setChecked(true);
        Find<QPushButton>(dialog, "okButton")->click();
    };
    const auto describeThenSave = [](QDialog& dialog) {
        TypeInto(Find<QLineEdit>(dialog, "descriptionEdit"), "Line 2");
        Find<QPushButton>(dialog, "saveButton")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    };
    const auto numberThenOk = [](QDialog& dialog) {
        TypeInto(Find<QLineEdit>(dialog, "nextSerialEdit"), "0500");
        Find<QPushButton>(dialog, "okButton")->click();
    };
    const auto orderThenOk = [](QDialog& dialog) {
        Choose(Find<QComboBox>(dialog, "orderCombo"), "MS First");
        Find<QPushButton>(dialog, "okButton")->click();
    };
    // Values put back as they were read: no change, and nothing of them is written.
    const auto autoProgramBackThenSave = [](QDialog& dialog) {
        auto* box = Find<QCheckBox>(dialog, "autoProgramCheck");
        box->click();
        box->click();
        EXPECT_FALSE(box->isChecked());
        Find<QPushButton>(dialog, "saveButton")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    };
    const auto describeBackThenSave = [](QDialog& dialog) {
        auto* edit = Find<QLineEdit>(dialog, "descriptionEdit");
        TypeInto(edit, "Line 2");
        TypeInto(edit, "S/N Control File");
        Find<QPushButton>(dialog, "saveButton")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    };
    // The file has no adjust field: the window takes one, types its address, and gives it up.
    const auto adjustBackThenOk = [](QDialog& dialog) {
        Choose(Find<QComboBox>(dialog, "adjustCombo"), "Inverse");
        TypeInto(Find<QLineEdit>(dialog, "adjustAddressEdit"), "80");
        Choose(Find<QComboBox>(dialog, "adjustCombo"), "None");
        Find<QPushButton>(dialog, "okButton")->click();
    };
    const auto msFirst = [](CSerialNumDlg& station) {
        station.ChooseMsFirst(true);
        station.SaveFile();
    };
    const struct {
        const char* name;
        std::function<void(CSerialNumDlg&)> other; // before B takes its three numbers
        std::function<void(QDialog&)> change;
        const char* next; // in the file afterwards
        int mode;
        const char* description;
        bool msFirst = false;
    } cases[] = {
        {"Auto Program, then OK", takeThree, autoProgramThenOk, "0103", 1, "S/N Control File"},
        {"a description, then Save and OK", takeThree, describeThenSave, "0103", 0, "Line 2"},
        {"a number typed, then OK", takeThree, numberThenOk, "0500", 0, "S/N Control File"},
        {"B turned Auto Program on; a description, then Save and OK", autoOn, describeThenSave,
         "0103", 1, "Line 2"},
        {"B described the file; Auto Program, then OK", describe, autoProgramThenOk, "0103", 1,
         "Line 9"},
        {"B turned Auto Program on; the byte order, then OK", autoOn, orderThenOk, "0103", 1,
         "S/N Control File", true},
        {"B turned the byte order; an adjust field taken and given up, then OK", msFirst,
         adjustBackThenOk, "0103", 0, "S/N Control File", true},
        {"B turned Auto Program on; Auto Program clicked on and off, then Save and OK", autoOn,
         autoProgramBackThenSave, "0103", 1, "S/N Control File"},
        {"B described the file; a description typed and put back, then Save and OK", describe,
         describeBackThenSave, "0103", 0, "Line 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SaveNumbering(folder + "shared");
        GuiTest::OnNextModal([&](QDialog& dialog) {
            EXPECT_EQ(Find<QLineEdit>(dialog, "nextSerialEdit")->text(), "0100");
            EXPECT_EQ(AnotherStationTakesThree(path, c.other),
                      (std::vector<std::string>{"0100", "0101", "0102"}));
            c.change(dialog);
        });
        EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
        EXPECT_TRUE(Ui().Errors().empty()) << ::testing::PrintToString(Ui().Errors());
        CSerialNumDlg saved;
        ASSERT_TRUE(saved.LoadFile(path));
        EXPECT_EQ(saved.GetText(), c.next);
        EXPECT_EQ(saved.GetMode(), c.mode);
        EXPECT_EQ(saved.Contents().description, c.description);
        EXPECT_EQ(saved.Encoding().IsMsFirst(), c.msFirst);
        EXPECT_EQ(saved.GetAdjustLength(), 0);
    }
}

// A field of the number's form (Stored as, Data Width, Displayed as, Length) taken away and put
// back as the file holds it puts back what its change reset (the number, the orders, the
// adjust field): nothing is changed, so the window's Save keeps the number and the settings
// another station wrote meanwhile. A change that stays resets the number as it always did.
TEST_F(SerialWindows, AFieldOfTheFormPutBackChangesNothing) {
    using Setup = std::function<void(CSerialNumDlg&)>;
    using Step = std::pair<const char*, const char*>; // a list of the window and its item
    const struct {
        const char* name;
        Setup setup; // of the file, before it is saved
        std::vector<Step> steps;
        const char* shownAfter; // the number the window shows after the steps; null: the file's
    } cases[] = {
        {"ASCII decimal, 16 bytes, MS first in words: Length 15 and back",
         [](CSerialNumDlg& file) {
             file.ChooseFormat(SERIAL_ASCII_DECIMAL);
             file.ChooseLength(16);
             file.ChooseMsByteFirst(true);
             file.EnterNextSerial("100");
         },
         {{"lengthCombo", "15"}, {"lengthCombo", "16"}},
         nullptr},
        {"BCD, 4 digits: Length 3 and back",
         [](CSerialNumDlg& file) {
             file.ChooseFormat(SERIAL_BCD);
             file.EnterNextSerial("2");
         },
         {{"lengthCombo", "3"}, {"lengthCombo", "2"}},
         nullptr},
        {"BCD: Stored as ASCII decimal and back",
         [](CSerialNumDlg& file) {
             file.ChooseFormat(SERIAL_BCD);
             file.EnterNextSerial("2");
         },
         {{"formatCombo", "ASCII decimal"}, {"formatCombo", "BCD"}},
         nullptr},
        {"Binary, 3 bytes: Data Width Word, then Byte and Length 3",
         [](CSerialNumDlg& file) {
             file.ChooseLength(3);
             file.EnterNextSerial("100");
         },
         {{"widthCombo", "Word (12-16 bits)"},
          {"widthCombo", "Byte (8 bits)"},
          {"lengthCombo", "3"}},
         nullptr},
        {"Binary: Displayed as Decimal and back",
         [](CSerialNumDlg& file) { file.EnterNextSerial("100"); },
         {{"baseCombo", "Decimal"}, {"baseCombo", "Hexadecimal"}},
         nullptr},
        {"Binary, LS first: Stored as Unicode Hexadecimal (MS first in both) and back",
         [](CSerialNumDlg& file) { file.EnterNextSerial("100"); },
         {{"formatCombo", "Unicode Hexadecimal"}, {"formatCombo", "Binary"}},
         nullptr},
        {"Binary with an Inverse adjust field: PIC mode, then Binary and Byte",
         [](CSerialNumDlg& file) {
             file.ChooseAdjust(SERIAL_ADJUST_INVERSE);
             file.EnterNextSerial("100");
         },
         {{"formatCombo", "PIC mode"}, {"formatCombo", "Binary"}, {"widthCombo", "Byte (8 bits)"}},
         nullptr},
        {"the same Length chosen again",
         [](CSerialNumDlg& file) { file.EnterNextSerial("100"); },
         {{"lengthCombo", "2"}},
         nullptr},
        {"BCD, 4 digits: Length 3 stays",
         [](CSerialNumDlg& file) { file.ChooseFormat(SERIAL_BCD); },
         {{"lengthCombo", "3"}},
         "000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serial().NewFile();
        c.setup(Serial());
        ASSERT_TRUE(Serial().SaveFileAs(folder + "form"));
        const std::string path = Serial().GetFileName();
        const SnoContents made = Serial().Contents();
        const std::string first = Serial().GetText();
        std::string taken; // the next number as the other station left it
        GuiTest::OnNextModal([&](QDialog& dialog) {
            auto* next = Find<QLineEdit>(dialog, "nextSerialEdit");
            auto* byteOrder = Find<QComboBox>(dialog, "byteOrderCombo");
            const QString order = byteOrder->currentText();
            for (const auto& [list, item] : c.steps)
                Choose(Find<QComboBox>(dialog, list), item);
            GuiTest::Screenshot(dialog, "serial-numbering-form-put-back");
            EXPECT_EQ(next->text().toStdString(), c.shownAfter ? c.shownAfter : first);
            if (!c.shownAfter) {
                EXPECT_EQ(byteOrder->currentText(), order);
            }
            EXPECT_EQ(AnotherStationTakesThree(path).front(), first);
            CSerialNumDlg station;
            ASSERT_TRUE(station.LoadFile(path));
            taken = station.GetText();
            TypeInto(Find<QLineEdit>(dialog, "descriptionEdit"), "Line 4");
            Find<QPushButton>(dialog, "saveButton")->click();
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
        EXPECT_TRUE(Ui().Errors().empty()) << ::testing::PrintToString(Ui().Errors());
        CSerialNumDlg saved;
        ASSERT_TRUE(saved.LoadFile(path));
        EXPECT_EQ(saved.Contents().description, "Line 4");
        EXPECT_EQ(saved.Contents().settings, made.settings);
        EXPECT_EQ(saved.Contents().entryCount, made.entryCount);
        EXPECT_EQ(saved.GetAdjustLength(),
                  CSerialEncoding(made.settings).GetAdjustLength(made.entries[1].length));
        if (c.shownAfter) {
            EXPECT_EQ(saved.GetText(), c.shownAfter);
        } else {
            EXPECT_EQ(saved.GetSerialLength(), made.entries[1].length);
            EXPECT_EQ(saved.GetText(), taken);
            EXPECT_NE(taken, first);
        }
    }
}

// A description the edit cannot hold as it is, read from the file (all 32 characters, or
// Latin-1 letters): the window shows it whole, and a letter typed and rubbed out leaves the
// file as it was. A description really typed replaces it.
TEST_F(SerialWindows, ADescriptionReadFromTheFileIsKeptUnlessItIsChanged) {
    const struct {
        const char* name;
        std::string bytes; // in the file
        QString shown;
    } cases[] = {
        {"all 32 characters", "Line 7, station B, batch 2026-12",
         "Line 7, station B, batch 2026-12"},
        {"Latin-1 letters", "Z\xE4hler B", QString::fromUtf8("Z\xC3\xA4hler B")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SaveNumbering(folder + "described");
        std::string bytes = ReadFileText(path);
        std::string field = c.bytes;
        if (field.size() < 32)
            field += '\x1A';
        field.resize(32, '\0');
        bytes.replace(0, 32, field);
        WriteFileText(path, bytes);
        GuiTest::OnNextModal([&](QDialog& dialog) {
            auto* edit = Find<QLineEdit>(dialog, "descriptionEdit");
            EXPECT_EQ(edit->text(), c.shown);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "x");
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), c.shown);
            Find<QPushButton>(dialog, "saveButton")->click();
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
        EXPECT_EQ(ReadFileText(path), bytes);
        GuiTest::OnNextModal([](QDialog& dialog) {
            auto* edit = Find<QLineEdit>(dialog, "descriptionEdit");
            edit->selectAll();
            // Typed as a keyboard types a letter without a key of its own.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown,
                                QString::fromUtf8("Z\xC3\xA4hler C"), Qt::NoModifier);
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
        CSerialNumDlg saved;
        ASSERT_TRUE(saved.LoadFile(path));
        EXPECT_EQ(saved.Contents().description, "Z\xC3\xA4hler C");
    }
    EXPECT_TRUE(Ui().Errors().empty()) << ::testing::PrintToString(Ui().Errors());
}

// A window command that could not write changes nothing. On a disk with no room left, OK says
// why and keeps the window open with its edit; Save As to a new name keeps the window, and the
// station, on the file they had. Once there is room, OK writes the edit into that file.
TEST_F(SerialWindows, ACommandThatCouldNotWriteChangesNothing) {
    const std::string disk = MakeTestFolder("serial-disk");
    CScopedSmallFileSystem small(disk, 64 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    const std::string path = SaveNumbering(disk + "line");
    const std::string other = disk + "other.SNO";
    const auto noRoom = [](const std::string& file) {
        return LoadString(IDS_CTRL_SNO_CANT_WRITE) + file + " (" + std::strerror(ENOSPC) + ")";
    };
    GuiTest::OnNextModal([&](QDialog& dialog) {
        small.Fill();
        auto* edit = Find<QLineEdit>(dialog, "descriptionEdit");
        TypeInto(edit, "Line 5");
        for (int twice = 0; twice < 2; ++twice) {
            Find<QPushButton>(dialog, "okButton")->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(edit->text(), "Line 5");
        }
        Ui().files = {disk + "other"};
        Find<QPushButton>(dialog, "saveAsButton")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "fileNameEdit")->text().toStdString(), path);
        EXPECT_TRUE(Find<QPushButton>(dialog, "programSerialButton")->isEnabled());
        GuiTest::Screenshot(dialog, "serial-numbering-disk-full");
        small.Free();
        Find<QPushButton>(dialog, "okButton")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
    EXPECT_EQ(Ui().Errors(), (std::vector<std::string>{noRoom(path), noRoom(path), noRoom(other)}));
    EXPECT_FALSE(std::filesystem::exists(other));
    Serial().LoadFileName(-1);
    EXPECT_EQ(Serial().GetFileName(), path);
    CSerialNumDlg saved;
    ASSERT_TRUE(saved.LoadFile(path));
    EXPECT_EQ(saved.Contents().description, "Line 5");
    EXPECT_EQ(saved.GetText(), "0100");
}

// Enter held down on Program Serial Number's report: its press closes the report, and its
// repeats, which then reach the window whose Program Serial Number button has the focus,
// start nothing. One number is taken. The repeats come flagged as such, and, as a loaded
// machine may hand them over, as a release and a press of the same moment without the flag.
TEST_F(SerialWindows, EnterHeldOnProgramSerialNumbersReportTakesOneNumber) {
    CScopedReportWindows reportWindows;
    CRepeatedKeys repeatedKeys;
    const std::string path = SaveNumbering(folder + "held");
    Serial().SetAutoProgram(false);
    int reports = 0;
    int repeats = 0;
    std::function<void()> look;
    GuiTest::OnNextModal([&](QDialog& window) {
        auto* program = Find<QPushButton>(window, "programSerialButton");
        ASSERT_NE(program, nullptr);
        // The operator's hand on the keyboard, looked at every few milliseconds: a report that
        // has finished gets Enter, and once the first has gone the key repeats nine times into
        // whatever has the focus. Each look schedules the next, so it goes on inside any report
        // that a repeat would open.
        look = [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            const bool report = modal && modal != &window;
            if (!report && reports > 0 && repeats == 9) {
                window.reject();
                return;
            }
            // The next look first: what this one does may open a report that waits.
            QTimer::singleShot(10, look);
            if (report) {
                auto* ok = modal->findChild<QPushButton*>("okButton");
                if (ok && ok->isEnabled() && modal->isVisible()) {
                    ++reports;
                    QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
                    QTest::keyClick(focus, Qt::Key_Return);
                }
            } else if (reports > 0) {
                ++repeats;
                QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget()
                                                             : window.focusWidget();
                QWidget* to = focus ? focus : &window;
                const bool flagged = repeats % 2 == 1;
                const quint64 moment = 1000 + 40 * static_cast<quint64>(repeats);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r",
                                  flagged);
                release.setTimestamp(moment);
                QApplication::sendEvent(to, &release);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", flagged);
                press.setTimestamp(moment);
                QApplication::sendEvent(to, &press);
            }
        };
        QTimer::singleShot(10, look);
        program->setFocus();
        program->click();
    });
    EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(repeats, 9);
    CSerialNumDlg saved;
    ASSERT_TRUE(saved.LoadFile(path));
    EXPECT_EQ(saved.GetText(), "0101");
}

// "Save As" onto the file the window has open, whatever name the user gives it (the name it
// has, whose extension the program writes ".SNO"; other letters; a symbolic link to it; a path
// through its folder's parent), is Save: only what the window changed is written, the number
// another station reached meanwhile stays, and the settings keep the name they had.
TEST_F(SerialWindows, SaveAsOntoItsOwnFileByAnotherNameIsSave) {
    const std::string shared = MakeTestFolder("serial-line");
    std::filesystem::create_directory(shared + "sub");
    const std::string path = shared + "line.sno";
    std::filesystem::create_symlink(path, shared + "link.sno");
    const struct {
        const char* name;
        std::string chosen;
    } cases[] = {
        {"its own name", path},
        {"other letters", shared + "LINE.SNO"},
        {"a symbolic link to it", shared + "link.sno"},
        {"through the parent folder", shared + "sub/../line.sno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::rename(SaveNumbering(shared + "made"), path);
        Serial().CloseFileImpl();
        ASSERT_TRUE(Serial().OpenFile(path));
        GuiTest::OnNextModal([&](QDialog& dialog) {
            EXPECT_EQ(AnotherStationTakesThree(path),
                      (std::vector<std::string>{"0100", "0101", "0102"}));
            TypeInto(Find<QLineEdit>(dialog, "descriptionEdit"), "Line 2");
            Ui().files = {c.chosen};
            Find<QPushButton>(dialog, "saveAsButton")->click();
            EXPECT_EQ(Find<QLineEdit>(dialog, "nextSerialEdit")->text(), "0103");
            EXPECT_EQ(Find<QLineEdit>(dialog, "fileNameEdit")->text().toStdString(), path);
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
        EXPECT_TRUE(Ui().Errors().empty()) << ::testing::PrintToString(Ui().Errors());
        CSerialNumDlg saved;
        ASSERT_TRUE(saved.LoadFile(path));
        EXPECT_EQ(saved.GetText(), "0103");
        EXPECT_EQ(saved.Contents().description, "Line 2");
        EXPECT_EQ(Serial().GetFileName(), path);
        Serial().LoadFileName(-1);
        EXPECT_EQ(Serial().GetFileName(), path);
        EXPECT_TRUE(std::filesystem::is_symlink(shared + "link.sno"));
        EXPECT_FALSE(std::filesystem::exists(shared + "line.SNO"));
    }
}

// Opening a control file that has another name (a hard link) in the window: a box says so and
// names the file, nothing is loaded, and the file stays one.
TEST_F(SerialWindows, OpeningAFileWithOtherNamesSaysSo) {
    Serial().NewFile();
    ASSERT_TRUE(Serial().SaveFileAs(folder + "linked"));
    const std::string path = Serial().GetFileName();
    const std::string other = folder + "other.sno";
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    Serial().CloseFileImpl();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Ui().files = {other};
        Find<QPushButton>(dialog, "openButton")->click();
        EXPECT_TRUE(Find<QLineEdit>(dialog, "fileNameEdit")->text().isEmpty());
        EXPECT_FALSE(Find<QPushButton>(dialog, "programSerialButton")->isEnabled());
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(Ctrl().OpenSerialNumbering(), 1);
    EXPECT_EQ(Ui().Errors(),
              std::vector<std::string>{LoadString(IDS_CTRL_SNO_HAS_OTHER_NAMES) + other});
    EXPECT_FALSE(Serial().IsLoaded());
}

TEST_F(SerialWindows, NextSerialNumberTakesOnlyANumberOfTheFilesForm) {
    Serial().NewFile();
    Serial().ChooseFormat(SERIAL_BCD);
    ASSERT_TRUE(Serial().SaveFileAs(folder + "next"));
    GuiTest::OnNextModal([this](QDialog& dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "formatHint")->text(), "Up to 4 decimal characters");
        auto* edit = Find<QLineEdit>(dialog, "nextSerialEdit");
        TypeInto(edit, "1A");
        Find<QPushButton>(dialog, "okButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(Ui().beeps.empty());
        TypeInto(edit, "7");
        GuiTest::Screenshot(dialog, "next-serial-number");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(Serial().EditNextSerial(), 1);
    CSerialNumDlg saved;
    ASSERT_TRUE(saved.LoadFile(folder + "next.SNO"));
    EXPECT_EQ(saved.GetText(), "0007");
}

TEST_F(SerialWindows, NextSerialNumberShowsTheCurrentNumberAndKeepsItWhenLeftEmpty) {
    Serial().NewFile();
    Serial().ChooseFormat(SERIAL_BCD);
    ASSERT_TRUE(Serial().EnterNextSerial("0503"));
    ASSERT_TRUE(Serial().SaveFileAs(folder + "keep-next"));
    GuiTest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "currentSerial")->text(), "0503");
        auto* edit = Find<QLineEdit>(dialog, "nextSerialEdit");
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->placeholderText(), "0503");
        GuiTest::Screenshot(dialog, "next-serial-number-empty");
        // Enter on the empty entry.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(Serial().EditNextSerial(), 1);
    EXPECT_TRUE(Ui().beeps.empty());
    CSerialNumDlg saved;
    ASSERT_TRUE(saved.LoadFile(folder + "keep-next.SNO"));
    EXPECT_EQ(saved.GetText(), "0503");
}

} // namespace
