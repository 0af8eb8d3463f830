// The Halcyon's windows run for real offscreen against the emulated gang programmer: the gang
// report of a sixteen-socket Halcyon40 with every kind of socket result and with the masters
// of a split RAM, and the Upload Data, Send Data and Ram Buffer Functions windows worked as a
// user works them.

#include "controllers/ControllerMessages.h"
#include "controllers/GangReportModel.h"
#include "controllers/ui/QtHalcyonWindows.h"
#include "controllers/ui/ReportWindows.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using GuiTest::Find;

namespace {

using RamBytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

constexpr uint16_t kEprom = 0x1512;   // 27C512, 64 KiB
constexpr uint16_t kEprom16 = 0x1024; // 27C1024, 64 Kwords

// Modal dialogs block the call that opens them, so each test queues its handler with OnNextModal
// first and then makes the controller call. The handler runs while that call is still in progress.
class HalcyonWindows : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        InstallHalcyonWindows();
    }
    // Sockets are numbered from 0 across both rows: 1 is A2, 9 is B2 and 13 is B6. The emulator's
    // Chip() takes the same index.
    QLabel* SocketBox(QDialog& dialog, int socket) {
        return Find<QLabel>(dialog, Format("socketBox%d", socket).c_str());
    }
    // Waits for the report's body to end (OK enabled), looks at it, then presses OK.
    void LookAtReportThenOk(const std::string& screenshot, std::function<void(QDialog&)> check) {
        // The screenshot name and the check are captured by copy because the handler runs after
        // this function has returned. The check's own captures refer to the test's locals, which
        // must outlive the controller call.
        GuiTest::OnNextModal([this, screenshot, check](QDialog& dialog) {
            auto* ok = Find<QPushButton>(dialog, "okButton");
            ASSERT_NE(ok, nullptr);
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            GuiTest::Screenshot(dialog, screenshot);
            check(dialog);
            ok->click();
        });
    }
    static void TypeInto(QLineEdit* edit, const QString& text) {
        // Selecting everything makes the first key replace the old text instead of adding to it.
        // Real key events also set off the edit's reactions to a user's typing, which setText
        // would not do in full.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(HalcyonWindows, TheGangReportShowsEverySocketOfAHalcyon40) {
    ConnectWith(kEprom);
    InstallReportWindows();
    const RamBytes image = TestPattern(Size(), 40);
    std::copy(image.begin(), image.end(), emulator->Ram().begin());
    emulator->Chip(1).present = false;   // A2 empty
    emulator->Chip(3).failVerify = true; // A4 fails its verify
    // One zero byte at 0x20 is enough to fail the blank check, and it fixes the address the report
    // must show as 00000020.
    emulator->Chip(9).Fill(0x20, {0});   // B2 is not blank
    emulator->Chip(14).present = false;  // B7 empty
    // A verify against a chip still reading 0xFF first differs at the first image byte that is not
    // 0xFF. With an image starting FF FF 12, weak would be 2 and the cell would end in 00000002.
    // The loop relies on the pattern holding such a byte.
    uint32_t weak = 0;
    while (image[weak] == 0xFF)
        ++weak;
    LookAtReportThenOk("gang-report-halcyon40-program", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), LoadString(IDS_TITLE_PROGRAM));
        EXPECT_EQ(Find<QLabel>(dialog, "modelName")->text(), "Halcyon40");
        for (int s = 0; s < 16; ++s) {
            SCOPED_TRACE(s);
            QLabel* box = SocketBox(dialog, s);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            // OK is the default, so a fault leaking into a neighbouring socket's cell fails the
            // test too.
            std::string text = LoadString(IDS_CELL_OK);
            if (s == 1 || s == 14)
                text = LoadString(IDS_CELL_NO_RESULT);
            else if (s == 3)
                text = LoadString(IDS_CELL_VERIFY_FAIL_AT) + Format("%08X", weak);
            else if (s == 9)
                text = LoadString(IDS_CELL_BLANK_FAIL_AT) + "00000020";
            EXPECT_EQ(box->text().toStdString(), text);
        }
        // The instruction is long: it is shown whole, not cut at the window's edge.
        auto* status = Find<QLabel>(dialog, "statusLine");
        EXPECT_EQ(status->text().toStdString(), LoadString(IDS_STATUS_REJECT_AND_LABEL));
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut off its last lines.
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    });
    EXPECT_EQ(Ctrl().ProgramDevice(), 1);
    // OK returns the programmer to idle.
    EXPECT_EQ(emulator->Lines().back(), "HI");
}

TEST_F(HalcyonWindows, TheGangReportShowsTheMastersOfASplitRam) {
    Use(MODEL_HALCYON40);
    // The split is stored before connecting, and the assertion on MasterSplit confirms that the
    // controller took it up before the rest of the test depends on it.
    StoreSetting("MasterSplit", 6);
    ConnectWith(kEprom);
    InstallReportWindows();
    ASSERT_EQ(Ctrl().MasterSplit(), 6);
    Ctrl().GetProgSettings().ApplyAll();
    emulator->SetDeviceSize(Size());
    std::vector<RamBytes> masters;
    for (int m = 0; m < 4; ++m) {
        masters.push_back(TestPattern(Size(), static_cast<uint32_t>(m + 1)));
        // A double split interleaves four masters byte by byte.
        for (uint32_t a = 0; a < Size(); ++a)
            emulator->Ram()[a * 4 + static_cast<uint32_t>(m)] = masters[static_cast<size_t>(m)][a];
    }
    // Each master serves two neighbouring columns in both rows: sockets 0, 1, 8 and 9 get master
    // 0, while 6, 7, 14 and 15 get master 3.
    for (int s = 0; s < 16; ++s)
        emulator->Chip(s).Fill(0, masters[static_cast<size_t>((s % 8) / 2)]);
    // By the rule above socket 13 belongs to master (13 % 8) / 2 = 2, so master 0's bytes make it
    // differ from its group.
    emulator->Chip(13).Fill(0, masters[0]); // B6 holds another group's image
    LookAtReportThenOk("gang-report-halcyon40-masters", [&](QDialog& dialog) {
        for (int m = 0; m < 8; ++m) {
            SCOPED_TRACE(m);
            QLabel* box = Find<QLabel>(dialog, Format("masterBox%d", m).c_str());
            ASSERT_NE(box, nullptr);
            // There is a box for each of the eight columns, but a master spans two, so only the
            // even one of a pair shows: box 4 stands for masters[2].
            EXPECT_EQ(box->isVisible(), m % 2 == 0);
            // The checksum is a plain sum of bytes. For 64 KiB it is at most 65536 * 255 =
            // 0xFF0000, so 32 bits cannot overflow.
            uint32_t sum = 0;
            for (uint8_t b : masters[static_cast<size_t>(m / 2)])
                sum += b;
            if (m % 2 == 0) {
                EXPECT_EQ(box->text().toStdString(), Format("Master C/S:\n%08X", sum));
            }
        }
    });
    EXPECT_EQ(Ctrl().Checksum(), 1);
}

TEST_F(HalcyonWindows, TheAbortButtonStopsAnUploadAndTheReportSaysSo) {
    ConnectWith(kEprom);
    InstallReportWindows();
    // The window's events are dispatched between the upload's blocks; a while in, the user
    // presses Abort.
    int pumps = 0;
    Ui().onPump = [&] {
        QCoreApplication::processEvents();
        // Testing for equality presses the button at one pump only, however many follow.
        if (++pumps == 20)
            if (auto* abort =
                    QApplication::activeModalWidget()->findChild<QPushButton*>("abortButton"))
                abort->click();
        // Said to have dispatched nothing, so that waits go on moving the clock.
        return false;
    };
    Ctrl().SetUploadSource(CHalcyonCtrl::kSourceRam);
    Ctrl().SetUploadHighest(static_cast<uint32_t>(emulator->Ram().size() - 1));
    Ctrl().SetUploadAll(true);
    // Taken before the upload, so that the comparison at the end shows an aborted upload opens no
    // document.
    const size_t before = Docs().documents.size();
    LookAtReportThenOk("gang-report-upload-aborted", [&](QDialog& dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "statusLine")->text().toStdString(),
                  LoadString(IDS_CTRL_ABORTED));
    });
    // The result is 1 even though the upload is aborted; the abort shows in the report's status
    // line and in the recorded errors.
    EXPECT_EQ(Ctrl().StartUpload(), 1);
    // The hook holds a reference to the local pump count, so it is removed before that variable
    // goes out of scope.
    Ui().onPump = nullptr;
    EXPECT_GE(pumps, 20);
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_CTRL_ABORTED)});
    EXPECT_EQ(Docs().documents.size(), before);
}

TEST_F(HalcyonWindows, UploadDataTakesASocketInWords) {
    ConnectWith(kEprom16);
    const RamBytes image = TestPattern(Size(), 12);
    // Only socket 10, which is B3, is given this image, so matching bytes in the new document show
    // that the chosen socket was read.
    emulator->Chip(10).Fill(0, image);
    const size_t before = Docs().documents.size();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "upload-data");
        auto* edit = Find<QLineEdit>(dialog, "highestEdit");
        ASSERT_NE(edit, nullptr);
        // The limit is a word address: 64 Kwords end at FFFF.
        EXPECT_EQ(edit->text(), "0000FFFF");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(dialog, "wordAddressesRadio")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(dialog, "onlyNeededRadio")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(dialog, "ramBufferRadio")->isChecked());
        Find<QRadioButton>(dialog, "allAddressesRadio")->click();
        EXPECT_TRUE(edit->isEnabled());
        // A character that is no hexadecimal digit is put back at once.
        edit->end(false);
        QTest::keyClicks(edit, "G");
        EXPECT_EQ(edit->text(), "0000FFFF");
        TypeInto(edit, "1234");
        EXPECT_EQ(edit->text(), "1234");
        auto* socket = Find<QRadioButton>(dialog, "socketRadioB3");
        ASSERT_NE(socket, nullptr);
        EXPECT_TRUE(socket->isEnabled());
        socket->click();
        // Choosing a socket as the source discards the typed 1234 and restores the device's last
        // word address.
        EXPECT_EQ(edit->text(), "0000FFFF");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(Ctrl().UploadData(), 1);
    ASSERT_EQ(Docs().documents.size(), before + 1);
    CObjFile& buffer = Docs().documents.back()->GetObjFile();
    // The odd step visits 0, 0x1001, 0x2002 and so on, so both even and odd bytes are sampled and
    // swapped halves of a word would be noticed.
    for (uint32_t a = 0; a < Size(); a += 0x1001)
        EXPECT_EQ(buffer.GetByte(a), image[a]) << a;
    // 0A is 10 in hexadecimal, the index of socket B3.
    EXPECT_TRUE(HasLine(emulator->Lines(), "HD0A"));
}

TEST_F(HalcyonWindows, UploadDataStaysOpenOnAnAddressBeyondTheRam) {
    ConnectWith(kEprom);
    bool stillOpen = false;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QRadioButton>(dialog, "allAddressesRadio")->click();
        TypeInto(Find<QLineEdit>(dialog, "highestEdit"), "FFFFFFFF");
        Find<QPushButton>(dialog, "okButton")->click();
        // Read between OK and Cancel, since only then does it tell whether OK was refused. Cancel
        // must follow, or the modal dialog would keep UploadData from returning.
        stillOpen = dialog.isVisible();
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    EXPECT_EQ(Ctrl().UploadData(), 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
    EXPECT_EQ(CountLines(emulator->Lines(), "FR"), 0u);
}

TEST_F(HalcyonWindows, SendDataKeepsTheFileRangeInStepAndSendsIt) {
    ConnectWith(kEprom);
    const RamBytes image = TestPattern(Size(), 14);
    harness->OpenImage(image);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "send-data");
        EXPECT_TRUE(Find<QRadioButton>(dialog, "byteAddressesRadio")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(dialog, "bufferToEdit")->text(), "0000FFFF");
        // The buffer range 100 to FFFF holds FF00 bytes, so a file range starting at 0 has to end
        // at FEFF.
        TypeInto(Find<QLineEdit>(dialog, "bufferFromEdit"), "100");
        EXPECT_EQ(Find<QLineEdit>(dialog, "fileToEdit")->text(), "0000FEFF");
        auto* clear = Find<QCheckBox>(dialog, "clearCheck");
        EXPECT_TRUE(clear->isChecked());
        clear->click();
        Find<QPushButton>(dialog, "okButton")->click();
    });
    // A known filler marks every byte the download leaves alone; with the clear box unticked, it
    // must survive below 0x100.
    emulator->Ram().assign(emulator->Ram().size(), 0x5A);
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().DownloadData(), 1);
    const Lines sent = Since(mark);
    EXPECT_EQ(CountLines(sent, "HXK"), 0u);
    // The line ends with the byte count 0000FF00 and then the start address 00000100.
    EXPECT_TRUE(HasLine(sent, "FXP00040000FF0000000100"));
    // These three addresses are the edges of the transfer: the last byte before it, its first
    // byte, and its last, where 0xFFFF - 0x100 gives file offset 0xFEFF.
    EXPECT_EQ(emulator->Ram()[0xFF], 0x5A);
    EXPECT_EQ(emulator->Ram()[0x100], image[0]);
    EXPECT_EQ(emulator->Ram()[0xFFFF], image[0xFEFF]);
}

TEST_F(HalcyonWindows, RamBufferFunctionsFillTheRamWithTheChosenPattern) {
    ConnectWith(kEprom);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "ram-buffer");
        EXPECT_EQ(Find<QLabel>(dialog, "helpText")->text().toStdString(),
                  LoadString(IDS_HELP_RAM_BUFFER));
        // The pattern button is itself the choice; no OK is pressed after it.
        Find<QPushButton>(dialog, "pattern2Button")->click();
    });
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().RamBufferFunctions(), 1);
    // Comparing the whole list also rules out extra commands: one fill, then the return to idle.
    EXPECT_EQ(Since(mark), (Lines{"HXT0200", "HI"}));
    EXPECT_EQ(emulator->Ram()[0], 0x55);
}

} // namespace
