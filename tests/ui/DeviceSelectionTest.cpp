// Selecting devices from the main window, through the real windows, the Vireo controller and
// the emulated programmer: the selection list with its filters for each programmer model,
// OK on devices of each file kind, the Code and Output List buttons, selection by code, the
// favourites round trip, and a database of 20000 records that typing never holds up.

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/RprtDoc.h"
#include "controllers/VireoCtrl.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceWindows.h"
#include "devices/TypeBySigDlg.h"
#include "devices/ui/QtDeviceWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <set>

using GuiTest::Find;
using Windows = CScriptedConnectionWindows;

namespace {

// Both numbers are handed to RunCommand as they stand, so they must stay equal to the command ids
// the main frame handles.
constexpr int ID_TYPE_BUTTON = 35000;
constexpr int ID_FAVOURITES = 32884;

// The rows of the open selection window, one text per row: its columns joined by " | ".
std::vector<std::string> Rows(QDialog& window) {
    // Reads the model through the view, so the rows come in the order and with the filters that
    // the window shows at this moment. Call it after the scan has ended, or the list is only
    // partly filled.
    QAbstractItemModel* model = Find<QTreeView>(window, "deviceList")->model();
    std::vector<std::string> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows.push_back(cells.join(" | ").toStdString());
    }
    return rows;
}

// Takes column 0 alone and keeps order and duplicates, so it serves for checks of sorting and of
// the exact count.
std::vector<std::string> Names(QDialog& window) {
    QAbstractItemModel* model = Find<QTreeView>(window, "deviceList")->model();
    std::vector<std::string> names;
    for (int r = 0; r < model->rowCount(); ++r)
        names.push_back(model->index(r, 0).data().toString().toStdString());
    return names;
}

// Highlights the first row named so; false when none is.
bool Highlight(QDialog& window, const std::string& name) {
    auto* view = Find<QTreeView>(window, "deviceList");
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString().toStdString() == name) {
            // Sets the view's current index in column 0, so currentIndex().data() gives the device
            // name afterwards.
            view->setCurrentIndex(model->index(r, 0));
            return true;
        }
    return false;
}

// Clearing the box and typing each character are separate edits of the filter, and the list is
// scanned again for the new text. Wait for ScanEnded before reading rows or highlighting one. An
// empty text just clears the filter.
void TypeName(QDialog& window, const QString& text) {
    auto* name = Find<QLineEdit>(window, "nameFilter");
    name->clear();
    QTest::keyClicks(name, text);
}

// Qt ignores click() on a disabled button, so a button that is wrongly disabled shows up as a
// window that stays open or a result that is missing.
void Click(QDialog& window, const char* button) { Find<QPushButton>(window, button)->click(); }

// Fixture for the whole path from a command of the main window to the emulated programmer.
// ConnectedFrame brings up the frame, OnSelection opens the list and works it, and afterwards
// SelectedCode and the emulator's device type tell what was chosen. Tests of the list alone use a
// CDeviceTypeDlg of their own without a frame.
class DeviceSelection : public ConnectedFrameTest {
protected:
    void SetUp() override {
        ConnectedFrameTest::SetUp();
        InstallDeviceWindows();
        // The scan dispatches the window's events between records, as the program's does.
        m_ui.onPump = [] {
            // The dispatcher is null when the thread has none, hence the test before the call.
            // Without this pump, clicks and keys would not reach the window until the scan was
            // over.
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        };
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the device windows go before the base fixture takes down what
        // it set up.
        SetDeviceWindows(nullptr);
        ConnectedFrameTest::TearDown();
    }

    // The main window on line with an emulated Vireo over USB.
    std::unique_ptr<CMainFrame> ConnectedFrame(int model = MODEL_VIREO) {
        auto frame = std::make_unique<CMainFrame>();
        // The transport is built on this emulator, so it is a member and outlives the frame that a
        // test holds. A test that connects again must have dropped its old frame first, because
        // the assignment destroys the previous emulator.
        m_emulator = std::make_unique<CProgrammerEmulator>(model);
        frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(*m_emulator));
        // The answer to the mode window is queued before ConnectProgrammer, which uses it up: on
        // line, with the USB radio button.
        m_windows.modeSelect.push_back(
            Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_USB));
        EXPECT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
        return frame;
    }

    // Waits until the open selection window's scan has ended.
    static bool ScanEnded(const CDeviceTypeDlg& model) {
        // Asks the model, not the window, and wants the scan both complete and no longer running.
        // The result has to be asserted, since the rows are not final when the wait fails.
        return GuiTest::WaitUntil([&] { return model.IsScanComplete() && !model.IsScanning(); });
    }

    // The current-device model of the connected family.
    static CDeviceTypeDlg& Device(CMainFrame& frame) {
        // The family is known only once a programmer is connected, so call this after
        // ConnectedFrame.
        return Shell().family == FAMILY_HALCYON ? frame.Halcyon().GetDeviceTypeDlg()
                                                : frame.Vireo().GetDeviceTypeDlg();
    }

    // Runs the type command with the action on the selection window once its scan ended.
    void OnSelection(CMainFrame& frame, std::function<void(QDialog&)> action) {
        const CDeviceTypeDlg& model = Device(frame);
        // The action is copied into the lambda, while the model is held by reference; it belongs
        // to the frame, which outlives the window.
        GuiTest::OnNextModal([&model, action](QDialog& window) {
            // A failed ASSERT leaves just this lambda, so the checks that the test makes after the
            // command still run.
            ASSERT_TRUE(ScanEnded(model));
            action(window);
        });
        // Returns after the selection window has closed, so the action must close it and the
        // caller can read the result at once.
        frame.RunCommand(ID_TYPE_BUTTON);
    }

    uint16_t SelectedCode(CMainFrame& frame) { return Device(frame).GetDeviceCode(); }

    std::unique_ptr<CProgrammerEmulator> m_emulator;
};

// ---- The list ----------------------------------------------------------------------------------

TEST_F(DeviceSelection, ListsWhatTheConnectedModelTakesWithItsAdapters) {
    // The same SOIC record names adapter SK8 on the Vireo and SK108 on the Halcyon40. The last two
    // models list neither that record nor the CAT24C021. The adapter text keeps its padding, so
    // the two blanks after SK8 count.
    const struct {
        int model;
        std::vector<std::string> rows;
    } cases[] = {
        {MODEL_VIREO,
         {"AT24C01 | ATMEL | PDIP | -", "AT24C02 | ATMEL | PDIP | -",
          "AT24C02 SOIC | ATMEL | SOIC | SK8  ", "AT24C04 | ATMEL | PDIP | -",
          "AT24C08 | ATMEL | PDIP | -", "CAT24C021 | CATAL | PDIP | -"}},
        {MODEL_HALCYON40,
         {"AT24C01 | ATMEL | PDIP | -", "AT24C02 | ATMEL | PDIP | -",
          "AT24C02 SOIC | ATMEL | SOIC | SK108", "AT24C04 | ATMEL | PDIP | -",
          "AT24C08 | ATMEL | PDIP | -", "CAT24C021 | CATAL | PDIP | -"}},
        {MODEL_GARNET_B,
         {"AT24C01 | ATMEL | PDIP | -", "AT24C02 | ATMEL | PDIP | -", "AT24C04 | ATMEL | PDIP | -",
          "AT24C08 | ATMEL | PDIP | -"}},
        {MODEL_PELICAN,
         {"AT24C01 | ATMEL | PDIP | -", "AT24C02 | ATMEL | PDIP | -", "AT24C04 | ATMEL | PDIP | -",
          "AT24C08 | ATMEL | PDIP | -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModelName(c.model));
        CDeviceTypeDlg model;
        ConnectModel(model, c.model);
        model.OpenDatabase();
        std::vector<std::string> rows;
        GuiTest::OnNextModal([&](QDialog& window) {
            ASSERT_TRUE(ScanEnded(model));
            // CAT24C021 passes this filter as well, because it contains the typed characters in
            // order and need not begin with them.
            TypeName(window, "AT24C0");
            ASSERT_TRUE(ScanEnded(model));
            // Copied out before Cancel, since the window and its view are not to be read after
            // DoModal.
            rows = Rows(window);
            Click(window, "cancelButton");
        });
        EXPECT_EQ(model.DoModal(), IDCANCEL);
        EXPECT_EQ(rows, c.rows);
        EXPECT_FALSE(model.IsTypeSet());
    }
}

// The steps build on one another in a single window: a filter has to be taken back before the next
// one is tried, or the two would narrow the list together. The expected names are compared as sets
// where the order of the rows does not matter.
TEST_F(DeviceSelection, FiltersNarrowTheListAndClearFilterWidensIt) {
    CDeviceTypeDlg model;
    ConnectModel(model, MODEL_VIREO);
    model.OpenDatabase();
    using Names_ = std::set<std::string>;
    const auto names = [](QDialog& window) {
        std::vector<std::string> v = Names(window);
        return Names_(v.begin(), v.end());
    };
    GuiTest::OnNextModal([&](QDialog& window) {
        ASSERT_TRUE(ScanEnded(model));
        // The count without any filter, kept to show at the end that Clear Filter brings back the
        // full list.
        const size_t all = Names(window).size();
        // The hidden record and the private one are not listed.
        EXPECT_EQ(Names_(names(window)).count("27C256 ENG"), 0u);

        TypeName(window, "27C256");
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(Names(window), (std::vector<std::string>{"27C256"}));
        // Private records come with the diagnostics' Private box.
        Find<QCheckBox>(window, "privateRecords")->click();
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(names(window), (Names_{"27C256", "27C256 ENG"}));
        // Unchecked again so that private records do not turn up in the later lists or in the
        // final count.
        Find<QCheckBox>(window, "privateRecords")->click();
        ASSERT_TRUE(ScanEnded(model));

        // Characters in order, not necessarily next to each other.
        TypeName(window, "AT89C51");
        ASSERT_TRUE(ScanEnded(model));
        // AT89C1051 belongs here because the filter may skip characters: AT89C matches, 10 is
        // passed over, and 51 follows.
        EXPECT_EQ(names(window), (Names_{"AT89C1051", "AT89C2051", "AT89C51", "AT89C51RD2",
                                         "AT89C51ID2", "AT89C51ED2"}));
        EXPECT_EQ(Find<QLabel>(window, "matchCount")->text(), "6");

        TypeName(window, "");
        auto* category = Find<QComboBox>(window, "categoryFilter");
        // findText gives -1 when the entry is absent, which would leave the box without a choice;
        // the expected names below would then fail.
        category->setCurrentIndex(category->findText("Logic - GAL"));
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(names(window), (Names_{"GAL16V8", "GAL22V10"}));

        // Index 0 lifts the category filter, so the manufacturer is tested alone. One wait after
        // both changes is enough, as it covers the latest scan.
        category->setCurrentIndex(0);
        auto* manufacturer = Find<QComboBox>(window, "manufacturerFilter");
        manufacturer->setCurrentIndex(manufacturer->findText("Microchip"));
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(names(window), (Names_{"24C65", "25LC640", "PIC12C508A", "PIC16C54", "PIC16C711",
                                         "PIC16F84A", "PIC16F877A", "PIC17C44", "PIC18F452"}));

        // JTAG/ISP lists exactly the JTAG socket's devices, whatever the adapter box held.
        manufacturer->setCurrentIndex(0);
        // Fills the adapter box with something that lets EPM7032 through, so that the JTAG box has
        // a text to clear and a list to replace.
        QTest::keyClicks(Find<QLineEdit>(window, "adapterFilter"), "44");
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_TRUE(names(window).count("EPM7032"));
        Find<QCheckBox>(window, "jtagFilter")->click();
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_TRUE(Find<QLineEdit>(window, "adapterFilter")->text().isEmpty());
        EXPECT_FALSE(Find<QLineEdit>(window, "adapterFilter")->isEnabled());
        EXPECT_EQ(names(window), (Names_{"EPM7032S", "XC9536"}));

        Click(window, "clearFilter");
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(Names(window).size(), all);
        EXPECT_FALSE(Find<QCheckBox>(window, "jtagFilter")->isChecked());
        Click(window, "cancelButton");
    });
    model.DoModal();
    // The filters stay with the model for the next opening.
    EXPECT_EQ(model.GetFilters().name, "");
}

// Sorting moves the rows, so the highlight has to follow the device and not the row number: the
// name and the details title must still be those of 27C512.
TEST_F(DeviceSelection, SortingByAColumnKeepsTheHighlightedDevice) {
    CDeviceTypeDlg model;
    ConnectModel(model, MODEL_VIREO);
    model.OpenDatabase();
    GuiTest::OnNextModal([&](QDialog& window) {
        ASSERT_TRUE(ScanEnded(model));
        TypeName(window, "27C");
        ASSERT_TRUE(ScanEnded(model));
        ASSERT_TRUE(Highlight(window, "27C512"));
        auto* view = Find<QTreeView>(window, "deviceList");
        // A header view takes its mouse events on its viewport, so the click is sent there, five
        // pixels inside the first column's section.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                          QPoint(view->header()->sectionPosition(0) + 5, 5));
        const std::vector<std::string> sorted = Names(window);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        EXPECT_EQ(view->currentIndex().data().toString(), "27C512");
        EXPECT_EQ(Find<QLabel>(window, "detailsTitle")->text(), "AMD 27C512");
        Click(window, "cancelButton");
    });
    model.DoModal();
}

// ---- Selecting -------------------------------------------------------------------------------

TEST_F(DeviceSelection, OkSelectsDevicesOfEachKindOrSaysWhyNot) {
    // Each case sets the kind of link, the replies to the question and the expected outcome.
    // GAL16V8 appears twice: IDOK selects 0x8016 and IDCANCEL keeps the window open. EPM7032S is
    // accepted on the parallel port after a question, but on USB it is refused with a message.
    const struct {
        const char* name;
        bool usb;                 // the link is the USB adapter
        std::vector<int> answers; // of the boxes OK shows
        uint16_t selected;        // 0: nothing selected, the window stays open
        const char* box;          // the text of the box shown, if any
    } cases[] = {
        {"2732A", false, {}, 0x1032, nullptr},
        {"GAL16V8",
         false,
         {IDOK},
         0x8016,
         "The selected device requires Jedec file for programming."},
        {"GAL16V8",
         false,
         {IDCANCEL},
         0,
         "The selected device requires Jedec file for programming."},
        {"XC9536", true, {IDOK}, 0x8936, "The selected device requires XSVF file for programming."},
        {"EPM7032S",
         false,
         {IDOK},
         0x8733,
         "The selected device requires Jam/STAPL file for programming."},
        {"EPM7032S",
         true,
         {},
         0,
         "The selected device requires a .JAM/.STAPL or SVF file for programming. .JAM/.STAPL/.SVF"
         " support is only available when using a parallel port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.usb ? " on USB" : " on the parallel port"));
        ResetSettings();
        auto frame = ConnectedFrame();
        // ConnectedFrame comes up with USB chosen, so the class is set afterwards to what the case
        // wants; the emulator stays attached either way.
        frame->GetComPort().SetPortClass(c.usb ? PORT_USB : PORT_PARALLEL);
        // Boxes and answers are prepared after connecting, so that the first box recorded and the
        // first answer used belong to the OK button.
        m_ui.boxes.clear();
        m_ui.answers.assign(c.answers.begin(), c.answers.end());
        bool stayedOpen = false;
        OnSelection(*frame, [&](QDialog& window) {
            TypeName(window, c.name);
            ASSERT_TRUE(ScanEnded(frame->Vireo().GetDeviceTypeDlg()));
            ASSERT_TRUE(Highlight(window, c.name));
            Click(window, "okButton");
            // The click runs the whole OK handling, including the answered box, before it returns,
            // so visibility tells here whether the device was accepted. A window still open is
            // cancelled, or the command would not return.
            stayedOpen = window.isVisible();
            if (stayedOpen)
                Click(window, "cancelButton");
        });
        // The code must have reached both the program's model and the programmer; after a refusal
        // both still hold 0.
        EXPECT_EQ(SelectedCode(*frame), c.selected);
        EXPECT_EQ(m_emulator->GetDeviceType(), c.selected);
        EXPECT_EQ(stayedOpen, c.selected == 0);
        if (c.box) {
            ASSERT_FALSE(m_ui.boxes.empty());
            EXPECT_EQ(m_ui.boxes.front().text, c.box);
        } else {
            EXPECT_TRUE(m_ui.boxes.empty());
        }
        if (c.selected) {
            EXPECT_TRUE(frame->StatusBar().DeviceText().contains(c.name));
        }
        // The log entry is expected in the refused cases too, since it stands for the command and
        // not for a selection.
        EXPECT_NE(ReadFileText(EventLog().GetPath()).find("> Type Button"), std::string::npos);
    }
}

TEST_F(DeviceSelection, ANameAndEnterSelectTheDevice) {
    auto frame = ConnectedFrame();
    OnSelection(*frame, [&](QDialog& window) {
        // Types into whatever has the focus, not into a box looked up by name, which proves that a
        // user can start typing as soon as the window opens.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), "nameFilter");
        QTest::keyClicks(focus, "2732a");
        ASSERT_TRUE(ScanEnded(frame->Vireo().GetDeviceTypeDlg()));
        // The test highlights no row itself: after the scan the window must offer one of its own
        // for Enter to take. The lower case a in the filter still finds 2732A.
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(SelectedCode(*frame), 0x1032);
}

TEST_F(DeviceSelection, AHalcyonTakesTheDeviceChosenInTheList) {
    auto frame = ConnectedFrame(MODEL_HALCYON40);
    // Asserted first because Device() picks the controller by family; with the wrong family the
    // checks below would look at the Vireo's model.
    ASSERT_EQ(Shell().family, FAMILY_HALCYON);
    OnSelection(*frame, [&](QDialog& window) {
        // The Halcyon's adapter column.
        TypeName(window, "AT24C02");
        ASSERT_TRUE(ScanEnded(Device(*frame)));
        // Row 0 is the plain AT24C02, so the SOIC version with its Halcyon adapter is row 1.
        EXPECT_EQ(Rows(window)[1], "AT24C02 SOIC | ATMEL | SOIC | SK108");
        EXPECT_TRUE(Find<QPushButton>(window, "autoButton")->isEnabled());
        TypeName(window, "2732A");
        ASSERT_TRUE(ScanEnded(Device(*frame)));
        Click(window, "okButton");
    });
    EXPECT_EQ(SelectedCode(*frame), 0x1032);
    EXPECT_EQ(m_emulator->GetDeviceType(), 0x1032);
}

// A filter that nothing passes is the way to an OK without a row, because the window highlights a
// row by itself when the list has any.
TEST_F(DeviceSelection, OkWithoutAHighlightedRowOnlySounds) {
    auto frame = ConnectedFrame();
    OnSelection(*frame, [&](QDialog& window) {
        TypeName(window, "NO SUCH DEVICE");
        ASSERT_TRUE(ScanEnded(frame->Vireo().GetDeviceTypeDlg()));
        Click(window, "okButton");
        EXPECT_TRUE(window.isVisible());
        Click(window, "cancelButton");
    });
    // Comparing the whole list proves that there was exactly one sound.
    EXPECT_EQ(m_ui.sounds, (std::vector<std::string>{"SystemExclamation"}));
    EXPECT_FALSE(frame->Vireo().GetDeviceTypeDlg().IsTypeSet());
}

TEST_F(DeviceSelection, OkDuringAScanSelectsOnceTheScanStopped) {
    auto frame = ConnectedFrame();
    const CDeviceTypeDlg& model = frame->Vireo().GetDeviceTypeDlg();
    // OK comes while the first scan runs: the scan stops, its first row is highlighted, and
    // the OK that waited for it selects that device.
    bool pressed = false;
    m_ui.onPump = [&] {
        // Waits for three matches so that the scan is certainly under way and has a first row to
        // select.
        if (!pressed && model.IsScanning() && model.GetMatches().size() >= 3) {
            // Set before the click, because OK can lead to further pumping and must not be pressed
            // a second time from there.
            pressed = true;
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (window)
                Click(*window, "okButton");
        }
        // Replaces the fixture's pump, so it has to dispatch the events itself; otherwise the
        // window could not go on with the waiting OK.
        return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    };
    frame->RunCommand(ID_TYPE_BUTTON);
    EXPECT_TRUE(pressed);
    // Fewer than ten matches shows that the scan was cut short and did not run through the
    // database.
    EXPECT_LT(model.GetMatches().size(), 10u);
    EXPECT_EQ(SelectedCode(*frame), 0x1016);
}

TEST_F(DeviceSelection, CodeButtonSelectsByCodeAndClosesBothWindows) {
    auto frame = ConnectedFrame();
    QString shown;
    OnSelection(*frame, [&](QDialog& window) {
        // Queued inside the action, because the code window opens on top of the selection window
        // when its button is clicked below.
        GuiTest::OnNextModal([&](QDialog& code) {
            auto* box = Find<QLineEdit>(code, "deviceCode");
            // Nothing typed names no device: a beep, and the window stays.
            code.accept();
            EXPECT_TRUE(code.isVisible());
            // A code no record has: message 105, and the window stays for another try.
            QTest::keyClicks(box, "ffff");
            code.accept();
            EXPECT_TRUE(code.isVisible());
            // Without this the new digits would be added to the ffff that the refused try left in
            // the box.
            box->clear();
            QTest::keyClicks(box, "5c75");
            shown = box->text();
            code.accept();
        });
        // Nothing cancels the selection window afterwards: a code accepted in the inner window
        // must close the outer one too, or the command would not return.
        Click(window, "codeButton");
    });
    // The code was typed as 5c75, so the box itself turns the letters into capitals.
    EXPECT_EQ(shown, "5C75");
    EXPECT_EQ(SelectedCode(*frame), 0x5C75);
    EXPECT_EQ(m_emulator->GetDeviceType(), 0x5C75);
    EXPECT_EQ(m_ui.beeps.size(), 1u);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Programmer cannot accept this type");
}

TEST_F(DeviceSelection, OutputListWritesTheListedDevicesAsAReport) {
    auto frame = ConnectedFrame();
    OnSelection(*frame, [&](QDialog& window) {
        TypeName(window, "AT24C02");
        ASSERT_TRUE(ScanEnded(frame->Vireo().GetDeviceTypeDlg()));
        // The button also ends the selection window, since the action does nothing else to close
        // it. No device is selected by this, as the last check shows.
        Click(window, "outputListButton");
    });
    CRprtDoc* report = frame->Documents().ActiveReportDocument();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->GetLineCount(), 3u);
    // The report holds the filtered rows and no heading line, with the columns padded to line up.
    // CAT24C021 is among them because the name filter matches inside a name.
    EXPECT_EQ(report->GetLines(0, 3),
              (std::vector<std::string>{"AT24C02                   ATMEL   PDIP        -",
                                        "AT24C02 SOIC              ATMEL   SOIC        SK8  ",
                                        "CAT24C021                 CATAL   PDIP        -"}));
    EXPECT_FALSE(frame->Vireo().GetDeviceTypeDlg().IsTypeSet());
}

// ---- Selection by signature ------------------------------------------------------------------

// The controller side of the signature dialog: what it was asked.
class CAutoTypeRecorder : public IAutoTypeController {
public:
    int RunOperation(int operation) override {
        operations.push_back(operation);
        return 1;
    }
    void SetAutoTypeAdapter(uint16_t a) override { adapter = a; }
    std::vector<int> operations;
    // Starts at a value that the dialog is not expected to set: 0xFFFF after the run means that
    // SetAutoTypeAdapter was not called, while 0 means it was called with the box unchecked.
    uint16_t adapter = 0xFFFF;
};

TEST_F(DeviceSelection, SignatureWindowSetsTheAdapterAndRunsItsOperationOnOk) {
    const struct {
        const char* what;
        std::vector<bool> clicks; // on "Using SK570"
        bool ok;
        uint16_t adapter;
        std::vector<int> operations;
    } cases[] = {
        {"Cancel runs nothing", {}, false, 0xFFFF, {}},
        {"SK570 checked", {true}, true, 570, {10}},
        {"SK570 checked and unchecked", {true, false}, true, 0, {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAutoTypeRecorder controller;
        CTypeBySigDlg dialog;
        // The dialog keeps working with this controller while it is open, so the controller is
        // declared first and outlives it.
        dialog.SetCtrlAndOperation(&controller, 10);
        GuiTest::OnNextModal([&](QDialog& window) {
            // Only the first category can be recognised.
            EXPECT_TRUE(Find<QRadioButton>(window, "category0")->isChecked());
            for (const char* other : {"category1", "category2", "category3"})
                EXPECT_FALSE(Find<QRadioButton>(window, other)->isEnabled());
            // The states are applied in order and the last one counts: true then false leaves the
            // box unchecked, so the adapter becomes 0 and not 570.
            for (bool click : c.clicks)
                Find<QCheckBox>(window, "usingSk570")->setChecked(click);
            GuiTest::Screenshot(window, "type-by-signature");
            if (c.ok)
                window.accept();
            else
                window.reject();
        });
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
        // OK must give both the adapter and the operation 10; Cancel must give neither, so the
        // recorder keeps its starting values.
        EXPECT_EQ(controller.adapter, c.adapter);
        EXPECT_EQ(controller.operations, c.operations);
    }
}

// ---- Favourites ------------------------------------------------------------------------------

TEST_F(DeviceSelection, FavouritesSaveAndRestoreTheDeviceAndItsSettings) {
    auto frame = ConnectedFrame();
    // Save stores the current device, so one has to be set before the favourites open; its maker
    // and name become the suggested title.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x1032, 0));
    // A fresh installation: ten free slotList, only Save offered.
    GuiTest::OnNextModal([&](QDialog& favourites) {
        auto* slotList = Find<QListWidget>(favourites, "favouriteSlots");
        ASSERT_EQ(slotList->count(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(slotList->item(i)->text(), "-------");
        EXPECT_TRUE(Find<QPushButton>(favourites, "saveFavourite")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(favourites, "selectFavourite")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(favourites, "deleteFavourite")->isEnabled());
        // Rows count from 0, so this is the third slot. The later openings pick row 2 again and
        // rely on the slot having been kept after the window closed.
        slotList->setCurrentRow(2);
        // The name window opens from within the Save click, so its action has to be waiting before
        // the button is pressed.
        GuiTest::OnNextModal([](QDialog& name) {
            EXPECT_EQ(Find<QLineEdit>(name, "favouriteName")->text(), "INTEL 2732A");
            name.accept();
        });
        Click(favourites, "saveFavourite");
        EXPECT_EQ(slotList->item(2)->text(), "INTEL 2732A");
        EXPECT_FALSE(Find<QPushButton>(favourites, "saveFavourite")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(favourites, "selectFavourite")->isEnabled());
        Click(favourites, "exitWithoutSelect");
    });
    frame->RunCommand(ID_FAVOURITES);

    // Moves to another device, so that finding 0x1032 again can come only from the favourite.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x5C75, 0));
    GuiTest::OnNextModal([&](QDialog& favourites) {
        auto* slotList = Find<QListWidget>(favourites, "favouriteSlots");
        slotList->setCurrentRow(2);
        // Selecting closes the favourites window as well, so no exit button is needed here.
        Click(favourites, "selectFavourite");
    });
    frame->RunCommand(ID_FAVOURITES);
    EXPECT_EQ(SelectedCode(*frame), 0x1032);
    EXPECT_EQ(m_emulator->GetDeviceType(), 0x1032);

    // Delete asks first; No keeps the slot, Yes frees it.
    m_ui.answers = {IDNO, IDYES};
    GuiTest::OnNextModal([&](QDialog& favourites) {
        auto* slotList = Find<QListWidget>(favourites, "favouriteSlots");
        slotList->setCurrentRow(2);
        // This first click uses up the No and must leave the slot as it is; the second gets the
        // Yes.
        Click(favourites, "deleteFavourite");
        EXPECT_EQ(slotList->item(2)->text(), "INTEL 2732A");
        Click(favourites, "deleteFavourite");
        EXPECT_EQ(slotList->item(2)->text(), "-------");
        EXPECT_FALSE(Find<QPushButton>(favourites, "selectFavourite")->isEnabled());
        Click(favourites, "exitWithoutSelect");
    });
    frame->RunCommand(ID_FAVOURITES);
    // Two boxes in the whole test: the two delete questions. Saving and selecting a favourite ask
    // nothing.
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[0].text, "Are you sure you want to delete this favourite setting?");
    EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::YesNoDefaultNo);
}

TEST_F(DeviceSelection, FavouriteSavedWithAnEmptyNameStaysFree) {
    auto frame = ConnectedFrame();
    GuiTest::OnNextModal([&](QDialog& favourites) {
        GuiTest::OnNextModal([](QDialog& name) {
            // Removes the suggested name before accepting. The slot is then treated as never
            // saved: it still shows the dashes and Save remains on offer.
            Find<QLineEdit>(name, "favouriteName")->clear();
            name.accept();
        });
        Click(favourites, "saveFavourite");
        // No row was chosen by the test, so the save would have gone to the first slot.
        EXPECT_EQ(Find<QListWidget>(favourites, "favouriteSlots")->item(0)->text(), "-------");
        EXPECT_TRUE(Find<QPushButton>(favourites, "saveFavourite")->isEnabled());
        Click(favourites, "exitWithoutSelect");
    });
    frame->RunCommand(ID_FAVOURITES);
}

// ---- A large database
// ----------------------------------------------------------------------------

TEST_F(DeviceSelection, TypingDuringTheScanOfALargeDatabaseRestartsIt) {
    // The scoped folder is set up before the database is written and opened, so the large file
    // takes the place of the usual test records for this test.
    CScopedDataFolder folder("large-database");
    CDeviceTypeDlg model;
    // Comes before the records are made, because they carry the mask of the connected model;
    // without it the scan would not list them for this programmer.
    ConnectModel(model, MODEL_VIREO);
    std::vector<DeviceRecord> records;
    // The highest code is 0x1000 + 19999 = 0x5E1F, which fits 16 bits, so no two records share a
    // code.
    for (int i = 0; i < 20000; ++i)
        records.push_back(MakeRecord(static_cast<uint16_t>(0x1000 + i), model.GetModelMask(),
                                     "D" + std::to_string(i)));
    folder.WriteDatabase(records);
    model.OpenDatabase();
    GuiTest::OnNextModal([&](QDialog& window) {
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(Find<QLabel>(window, "matchCount")->text(), "20000");
        // Keys typed while a scan runs are taken at once: each restarts the scan, which then
        // lists only what the whole filter passes.
        auto* name = Find<QLineEdit>(window, "nameFilter");
        // Serves as a count and as an index: D at index 0 is typed below to start the scan, and
        // the pump then types the characters at 1 to 5.
        int keysDuringScan = 0;
        const QString keys = "D19999";
        m_ui.onPump = [&] {
            // A key is sent only in the middle of a scan that has already listed something, so it
            // really interrupts work in progress. The limit keeps the index inside the text.
            if (model.IsScanning() && keysDuringScan < keys.size() - 1 &&
                model.GetMatches().size() > 0) {
                // Moved on before the key is sent, so that a pump running from inside the key
                // press takes the next character and not the same one again.
                ++keysDuringScan;
                QTest::keyClick(name, keys[keysDuringScan].toLatin1());
            }
            return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        };
        QTest::keyClick(name, 'D');
        ASSERT_TRUE(ScanEnded(model));
        EXPECT_EQ(name->text(), keys);
        // All five further keys went in while a scan was running; had a scan finished too early,
        // the count would stay below 5.
        EXPECT_EQ(keysDuringScan, keys.size() - 1);
        EXPECT_EQ(Names(window), (std::vector<std::string>{"D19999"}));
        EXPECT_EQ(Find<QLabel>(window, "matchCount")->text(), "1");
        Click(window, "cancelButton");
    });
    model.DoModal();
}

// ---- Pictures --------------------------------------------------------------------------------

TEST_F(DeviceSelection, Screenshots) {
    auto frame = ConnectedFrame();
    OnSelection(*frame, [&](QDialog& window) {
        // OnSelection has already waited for the scan, so the row can be looked up without another
        // wait.
        ASSERT_TRUE(Highlight(window, "27C256"));
        GuiTest::Screenshot(window, "device-type-selection");
        TypeName(window, "GAL");
        ASSERT_TRUE(ScanEnded(frame->Vireo().GetDeviceTypeDlg()));
        ASSERT_TRUE(Highlight(window, "GAL16V8"));
        GuiTest::Screenshot(window, "device-type-selection-jedec");
        // The diagnostics open with a right double click in the top-left corner.
        QTest::mouseDClick(&window, Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_TRUE(Find<QWidget>(window, "diagnostics")->isVisible());
        GuiTest::Screenshot(window, "device-type-selection-diagnostics");
        // The same double click closes the diagnostics again, so the pictures and windows that
        // follow are taken without them.
        QTest::mouseDClick(&window, Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_FALSE(Find<QWidget>(window, "diagnostics")->isVisible());
        // Queued before the Code button is clicked. Rejecting the code window leaves the selection
        // window open, so that one is cancelled separately.
        GuiTest::OnNextModal([](QDialog& code) {
            GuiTest::Screenshot(code, "type-by-code");
            code.reject();
        });
        Click(window, "codeButton");
        Click(window, "cancelButton");
    });
    GuiTest::OnNextModal([&](QDialog& favourites) {
        GuiTest::Screenshot(favourites, "favourites");
        GuiTest::OnNextModal([](QDialog& name) {
            GuiTest::Screenshot(name, "save-favourite");
            name.reject();
        });
        Click(favourites, "saveFavourite");
        // The name window was rejected and nothing was saved, so the favourites window is closed
        // from here as well.
        favourites.reject();
    });
    frame->RunCommand(ID_FAVOURITES);
}

} // namespace
