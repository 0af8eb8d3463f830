// The Halcyon's RAM buffer end to end against the emulated gang programmer: downloads of the
// defined bytes of an object file (gaps skipped, long runs split), uploads of the RAM or of a
// socket into a new window, the RAM fills, every refusal of a transfer and the user's abort,
// and the RAM dialogs' models.

#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/support/ScopedFileFailures.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Outcome = CControllerHarness::Outcome;

constexpr uint16_t kEprom = 0x1512;    // 27C512, 64 KiB
constexpr uint16_t kEprom256 = 0x1020; // 27C020, 256 KiB
constexpr uint16_t kEprom16 = 0x1024;  // 27C1024, 64 Kwords
constexpr uint16_t kPic18 = 0x6452;    // PIC18F452, special-function family 35
// The round trip runs once per model listed here. MODEL_HALCYON20 is left to a test of its own,
// which takes the RAM away from it.
constexpr int kModels[] = {MODEL_HALCYON10, MODEL_HALCYON40, MODEL_HALCYON90};

// A test scripts the dialogs by queueing callbacks in `windows`, runs one command through Run,
// then compares three things: the Outcome, the emulator's memory and the lines sent since a Mark.
// The answers must be queued before Run, because the dialog opens and closes inside the command.
class HalcyonRamTest : public HalcyonFixture {
protected:
    // Use picks the model and ConnectWith then selects the device. A test that has to change a
    // setting or the emulator's RAM size calls the two itself and makes its change in between.
    void Connect(int model, uint16_t code = kEprom) {
        Use(model);
        ConnectWith(code);
    }
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }

    // An untitled object window that defines the bytes of the runs given, and no other.
    CObjDoc* NewImage(uint32_t size, const std::vector<std::pair<uint32_t, Bytes>>& runs) {
        CObjDoc* doc = Docs().CreateObjectDocument(true, size, FORMAT_BINARY);
        CObjFile& buffer = doc->GetObjFile();
        // The first pass writes each address with 0 as the last argument, which leaves it
        // undefined. The second pass writes the runs with 1. Runs {0, 0x18000 bytes} and {0x20000,
        // 0x100 bytes} in a 0x40000 window thus leave 0x18000..0x1FFFF and 0x20100..0x3FFFF as
        // gaps.
        for (uint32_t a = 0; a < size; ++a)
            EXPECT_TRUE(buffer.SetByte(a, 0, 0));
        for (const auto& [at, bytes] : runs)
            for (size_t i = 0; i < bytes.size(); ++i)
                EXPECT_TRUE(buffer.SetByte(at + static_cast<uint32_t>(i), bytes[i], 1));
        return doc;
    }
    // Compares values alone: whether an address is defined in the buffer is not looked at here.
    static Bytes Contents(CObjDoc& doc, uint32_t from, uint32_t count) {
        Bytes bytes(count);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = doc.GetObjFile().GetByte(from + i);
        return bytes;
    }
    // Returns a copy, so a later command does not alter what was read. The caller must keep from +
    // count within the emulated RAM, since the iterators are not checked.
    Bytes Ram(uint32_t from, uint32_t count) const {
        return Bytes(emulator->Ram().begin() + from, emulator->Ram().begin() + from + count);
    }
    // The upload's new window; null when it was closed again.
    CObjDoc* Uploaded(size_t before) {
        // `before` has to be the document count taken just before the command. A window that was
        // opened and closed again leaves the count as it was, and the result is null.
        return Docs().documents.size() > before ? Docs().documents.back().get() : nullptr;
    }
};

TEST_F(HalcyonRamTest, AnImageGoesIntoTheRamAndComesBackWhole) {
    for (int model : kModels) {
        SCOPED_TRACE(GetModelName(model));
        Connect(model);
        // The model number is the seed, so the expected image belongs to this pass of the loop.
        const Bytes image = TestPattern(Size(), static_cast<uint32_t>(model));
        harness->OpenImage(image);
        windows.sendData.push_back(CScriptedHalcyonWindows::SendOk());
        size_t mark = Mark();
        const Outcome down = Run([&] { return Ctrl().DownloadData(); });
        ASSERT_TRUE(down.reported);
        EXPECT_TRUE(down.errors.empty()) << ::testing::PrintToString(down.errors);
        EXPECT_EQ(down.report.titleId, IDS_TITLE_DOWNLOAD);
        EXPECT_TRUE(down.report.finished);
        // The report closes by itself with a beep once the data is in.
        EXPECT_EQ(down.report.bodyResult, 0);
        EXPECT_EQ(Ram(0, Size()), image);
        Lines sent = Since(mark);
        EXPECT_EQ(sent.front(), "HD30");
        // For the 64 KiB device this is HXK04, 00000000, 0000FFFF, 0002, FFFF: first and last
        // address, then the fill. It has to come before the data, since a fill sent afterwards
        // would wipe out what was downloaded.
        EXPECT_EQ(sent[1], Format("HXK04%08X%08X0002FFFF", 0, Size() - 1));
        // Here the length comes before the start address: 00010000 bytes at 00000000. The fill
        // command above takes two addresses instead.
        EXPECT_TRUE(HasLine(sent, Format("FXP0004%08X00000000", Size())));
        EXPECT_EQ(sent.back(), "HI");

        windows.uploadData.push_back(CScriptedHalcyonWindows::UploadOk());
        // Taken after the download's window was opened, so the count rises only if the upload adds
        // a window.
        const size_t before = Docs().documents.size();
        mark = Mark();
        const Outcome up = Run([&] { return Ctrl().UploadData(); });
        ASSERT_TRUE(up.reported);
        EXPECT_TRUE(up.errors.empty()) << ::testing::PrintToString(up.errors);
        EXPECT_EQ(up.report.titleId, IDS_TITLE_UPLOAD);
        EXPECT_EQ(up.report.bodyResult, 0);
        CObjDoc* doc = Uploaded(before);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Ctrl().GetCurrentDocument(), doc);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetObjFile().GetHighAddress(), Size() - 1);
        EXPECT_EQ(Contents(*doc, 0, Size()), image);
        sent = Since(mark);
        EXPECT_TRUE(HasLine(sent, "HD30"));
        // The upload request has six-digit fields, the length and then the start: FR010000000000
        // for 64 KiB.
        EXPECT_TRUE(HasLine(sent, Format("FR%06X000000", Size())));
    }
}

TEST_F(HalcyonRamTest, ADownloadSkipsGapsAndSplitsLongRuns) {
    Connect(MODEL_HALCYON40, kEprom256);
    // The first run is longer than 0x10000 bytes and so needs two transfers. The second lies
    // behind a gap of 0x8000 bytes and needs its own.
    const Bytes first = TestPattern(0x18000, 1), second = TestPattern(0x100, 2);
    CObjDoc* doc = NewImage(0x40000, {{0, first}, {0x20000, second}});
    Ctrl().SetCurrentDocument(doc);
    // 0x11 marks RAM that no command has touched, so the test can tell the cleared range from the
    // bytes below it.
    emulator->Ram().assign(emulator->Ram().size(), 0x11);
    const size_t mark = Mark();
    // RAM 0x1000 .. 0x3FFFF from file address 0.
    const Outcome outcome = Run([&] { return Ctrl().SetDownloadRange(0x1000, 0x3FFFF, 0); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    Lines transfers;
    for (const std::string& line : Since(mark))
        if (line.rfind("FXP", 0) == 0)
            transfers.push_back(line);
    // Length, then RAM address. The first run of 0x18000 bytes goes as 0x10000 at 0x1000 and the
    // remaining 0x8000 at 0x11000. The second run goes as 0x100 at 0x20000 + 0x1000 = 0x21000. No
    // transfer covers the gap.
    EXPECT_EQ(transfers, (Lines{"FXP00040001000000001000", "FXP00040000800000011000",
                                "FXP00040000010000021000"}));
    EXPECT_EQ(Ram(0x1000, 0x18000), first);
    EXPECT_EQ(Ram(0x21000, 0x100), second);
    // The buffer was cleared first with the file's fill value; the gap keeps it.
    const uint16_t fill = doc->GetObjFile().GetReader()->GetFillValue();
    EXPECT_TRUE(HasLine(Since(mark), Format("HXK04000010000003FFFF0002%04X", fill)));
    // 0x19000 is the first RAM byte of the gap, file address 0x18000. The 16-bit fill value goes
    // in low byte first: low at the even address, high at the odd one.
    EXPECT_EQ(emulator->Ram()[0x19000], static_cast<uint8_t>(fill));
    EXPECT_EQ(emulator->Ram()[0x19001], static_cast<uint8_t>(fill >> 8));
    // Below the range nothing changed.
    EXPECT_EQ(emulator->Ram()[0xFFF], 0x11);
}

TEST_F(HalcyonRamTest, AScriptDownloadOfASixteenBitDeviceCountsInWords) {
    Connect(MODEL_HALCYON90, kEprom16);
    const Bytes words = TestPattern(0x20000, 3);
    // The pattern starts at byte 0x20, which is word 0x10 of the file, the file address given to
    // the script command below.
    CObjDoc* doc = NewImage(0x20040, {{0x20, words}});
    Ctrl().SetCurrentDocument(doc);
    const size_t mark = Mark();
    // RAM words 0 .. FFFF from file word 0x10.
    const Outcome outcome = Run([&] { return Ctrl().SetDownloadRange(0, 0xFFFF, 0x10); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    // The transfer is kept in bytes though the command took words: 0x10000 words are 0x20000
    // bytes, and file word 0x10 is byte 0x20.
    EXPECT_EQ(Ctrl().GetTransferLength(), 0x20000u);
    EXPECT_EQ(Ctrl().GetTransferFileStart(), 0x20u);
    EXPECT_EQ(Ram(0, 0x20000), words);
    // 0x20000 bytes without a gap take two transfers of 0x10000.
    EXPECT_EQ(CountLines(Since(mark), "FXP"), 2u);
}

TEST_F(HalcyonRamTest, AScriptDownloadBeyondTheRamIsRefused) {
    Connect(MODEL_HALCYON40, kEprom16);
    CObjDoc* doc = NewImage(0x100, {{0, Bytes(0x100, 1)}});
    Ctrl().SetCurrentDocument(doc);
    // The limits are in words because the device is 16 bits wide. The highest address that fits is
    // words - 1, whose second byte is the last byte of the RAM.
    const uint32_t words = static_cast<uint32_t>(emulator->Ram().size() / 2);
    const struct {
        uint32_t start, end, file;
        bool taken;
    } cases[] = {
        {0, words - 1, 0, true},      {0, words, 0, false},
        {words, words, 0, false},     {0x10, 0xF, 0, false}, // the end before the start
        {0, 0xFF, 0xFFFFFF00, false}, // the file range would run past the address space
    };
    // The last row shows why the check must work in bytes: 0xFFFFFF00 + 0xFF is 0xFFFFFFFF and
    // still fits 32 bits as a word address, but its byte address, twice as large, does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%X..%X from %X", c.start, c.end, c.file));
        const size_t mark = Mark();
        const Outcome outcome =
            Run([&] { return Ctrl().SetDownloadRange(c.start, c.end, c.file); });
        // The script command returns 0 for a refused range and opens no report.
        EXPECT_EQ(outcome.ran, c.taken ? 1 : 0);
        EXPECT_EQ(outcome.reported, c.taken);
        if (!c.taken) {
            EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
            // The range is checked before anything goes to the programmer, so a refusal leaves the
            // RAM as it was.
            EXPECT_TRUE(Since(mark).empty());
        }
    }
}

TEST_F(HalcyonRamTest, EveryRefusalOfADownloadShowsItsMessage) {
    Connect(MODEL_HALCYON40);
    harness->OpenImage(TestPattern(Size(), 5));
    // The letter follows "N" in the programmer's reply. For X the letter alone does not settle the
    // message: the status that "HN" returns does, 156 giving one text and 0 the other.
    const struct {
        char letter;
        int stepStatus; // what "HN" then reports; -1 not asked
        uint32_t message;
    } cases[] = {
        {'D', -1, IDS_DEVICE_ERROR},         {'I', -1, IDS_DEVICE_ABSENT},
        {'J', -1, IDS_CTRL_FORMAT_MISMATCH}, {'M', -1, IDS_CTRL_RESET_POLARITY},
        {'T', -1, IDS_TYPE_NOT_SET_PROG},    {'W', -1, IDS_CTRL_FILE_CHECKSUM},
        {'X', 156, IDS_CTRL_INAPPROPRIATE},  {'X', 0, IDS_CTRL_UNKNOWN_EXTENDED_ERROR},
        {'Q', -1, IDS_STEP_REFUSED}, // a letter of no meaning: still the programmer's refusal
    };
    // Each refusal is tried at two moments: as the answer to the FXP command itself, and as a
    // reply that arrives while data is still being sent. Both must end in the same message.
    for (bool early : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(Format("N%c %s", c.letter, early ? "during the data" : "at the start"));
            if (c.stepStatus >= 0) {
                // The status must be in place before the download asks for it, so it is set in the
                // emulator and one RAM test is run with it first. This happens before Mark, which
                // keeps the test's own lines out of the comparison.
                emulator->Faults().statusCode = c.stepStatus;
                ASSERT_EQ(Ctrl().GetProtocol().RunRamTestXT(nullptr, 1), 1);
            }
            if (early) {
                emulator->Faults().earlyReplyAfter = 0x1000;
                emulator->Faults().earlyReplyLetter = c.letter;
            } else {
                emulator->Faults().refusePrefix = "FXP";
                emulator->Faults().refuseLetter = c.letter;
            }
            windows.sendData.push_back(CScriptedHalcyonWindows::SendOk());
            const size_t mark = Mark();
            const Outcome outcome = Run([&] { return Ctrl().DownloadData(); });
            ASSERT_TRUE(outcome.reported);
            EXPECT_EQ(outcome.errors, Lines{LoadString(c.message)});
            // A refused download closes its report, with the message shown as an error. An aborted
            // one, by contrast, leaves the report open with result 1.
            EXPECT_EQ(outcome.report.bodyResult, 0);
            EXPECT_FALSE(outcome.report.finished);
            const Lines sent = Since(mark);
            // "HN" must be sent for X and for no other letter of the table.
            EXPECT_EQ(HasLine(sent, "HN"), c.stepStatus >= 0);
            // The closing "HI" is sent after a refusal too, just as after a download that passed.
            EXPECT_EQ(sent.back(), "HI");
            // The emulator lives on through the loops, since Connect was called once. Without this
            // reset, a refusal set for one case would still be in force in the next.
            emulator->Faults() = EmulatorFaults{};
        }
    }
}

TEST_F(HalcyonRamTest, EveryRefusalOfAnUploadFailsItAndLeavesNoWindow) {
    Connect(MODEL_HALCYON40);
    const struct {
        char letter;
        int stepStatus;
        uint32_t message;
    } cases[] = {
        {'D', -1, IDS_DEVICE_ERROR},
        {'I', -1, IDS_DEVICE_ABSENT},
        {'T', -1, IDS_TYPE_NOT_SET_PROG},
        {'X', 156, IDS_CTRL_INAPPROPRIATE},
        {'X', 0, IDS_CTRL_UNKNOWN_EXTENDED_ERROR},
    };
    // The same refusals are tried for the RAM and for a socket, because only the socket has a lamp
    // in the report to check.
    for (int source : {CHalcyonCtrl::kSourceRam, 6}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(Format("N%c from source %02X", c.letter, source));
            if (c.stepStatus >= 0) {
                emulator->Faults().statusCode = c.stepStatus;
                ASSERT_EQ(Ctrl().GetProtocol().RunRamTestXT(nullptr, 1), 1);
            }
            emulator->Faults().refusePrefix = "FR";
            emulator->Faults().refuseLetter = c.letter;
            // StartUpload opens no dialog, so the test sets the three values that the upload
            // dialog would have passed on: source, highest byte address and whether all addresses
            // are wanted.
            Ctrl().SetUploadSource(source);
            Ctrl().SetUploadHighest(Size() - 1);
            Ctrl().SetUploadAll(true);
            const size_t before = Docs().documents.size();
            const size_t mark = Mark();
            const Outcome outcome = Run([&] { return Ctrl().StartUpload(); });
            ASSERT_TRUE(outcome.reported);
            EXPECT_EQ(outcome.errors, Lines{LoadString(c.message)});
            // The report stays open and says the upload failed; the window of the part that
            // came is gone.
            EXPECT_EQ(outcome.report.bodyResult, 1);
            EXPECT_EQ(outcome.report.overall, 2);
            EXPECT_EQ(outcome.report.statusId, c.message);
            EXPECT_EQ(Uploaded(before), nullptr);
            // No window was open before the upload, so once its own is closed there is no current
            // document left.
            EXPECT_EQ(Ctrl().GetCurrentDocument(), nullptr);
            // A socket is never reported done for data that did not come.
            const Lines sent = Since(mark);
            EXPECT_EQ(CountLines(sent, "HU"), 0u);
            if (source != CHalcyonCtrl::kSourceRam) {
                // Lamp 3 marks the socket as failed. An upload that passed gives 1, and a socket
                // that took no part stays at 0.
                EXPECT_EQ(outcome.report.sockets[source].lamp, 3);
            }
            emulator->Faults() = EmulatorFaults{};
        }
    }
}

// An upload whose window cannot keep the bytes that came (no page file can be written) stops at
// the first it could not keep, says where and why, and leaves no window.
TEST_F(HalcyonRamTest, AnUploadWhoseWindowCannotKeepItsBytesStopsAndLeavesNoWindow) {
    Connect(MODEL_HALCYON40, kEprom256);
    // The temporary pattern lives until the end of the statement, so its iterator stays valid
    // during the copy.
    std::copy_n(TestPattern(Size(), 18).begin(), Size(), emulator->Ram().begin());
    Ctrl().SetUploadSource(CHalcyonCtrl::kSourceRam);
    Ctrl().SetUploadHighest(Size() - 1);
    Ctrl().SetUploadAll(true);
    const size_t before = Docs().documents.size();
    // Declared outside the block so that the result outlives the file size limit. The limit is
    // lifted at the closing brace, before the checks run.
    Outcome up;
    {
        CScopedFileSizeLimit full(0x10000); // no page file can be written whole
        up = Run([&] { return Ctrl().StartUpload(); });
    }
    ASSERT_EQ(up.errors.size(), 1u) << ::testing::PrintToString(up.errors);
    // rfind from position 0 matches at the start only, so this checks how the message begins.
    // Address 0x20000 is halfway through the 0x40000 bytes of the device: the upload stopped
    // midway and not at its end.
    EXPECT_EQ(up.errors[0].rfind("The operation was stopped at address 00020000", 0), 0u)
        << up.errors[0];
    EXPECT_NE(up.errors[0].find("(File too large)"), std::string::npos) << up.errors[0];
    EXPECT_EQ(Uploaded(before), nullptr);
    EXPECT_EQ(Ctrl().GetCurrentDocument(), nullptr);
    // Without this an upload that lost bytes could still count as passed for whoever asks the
    // frame afterwards.
    EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());
}

TEST_F(HalcyonRamTest, BytesTheRamCannotTakeFailToProgram) {
    // A PIC18's configuration bytes lie far beyond the emulated RAM, which answers "NP".
    Connect(MODEL_HALCYON40, kPic18);
    CObjDoc* doc = NewImage(0x10, {{0, Bytes(0x10, 0x42)}});
    Ctrl().SetCurrentDocument(doc);
    // The addresses are words: 0x180000 is byte 0x300000, past the 0x200000 bytes of RAM. The
    // eight words make the 0x10 bytes of the image. The controller lets this range through for a
    // PIC18, so the refusal comes from the programmer and not from the range check.
    const Outcome outcome = Run([&] { return Ctrl().SetDownloadRange(0x180000, 0x180007, 0); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_PROGRAM_FAILED)});
    EXPECT_EQ(outcome.report.bodyResult, 0);
}

TEST_F(HalcyonRamTest, AScriptUploadTakesTheWholeRamTheDeviceNeeds) {
    Connect(MODEL_HALCYON90);
    const Bytes image = TestPattern(Size(), 17);
    // The pattern is written straight into the emulated RAM, so the test does not depend on a
    // download working.
    std::copy(image.begin(), image.end(), emulator->Ram().begin());
    const size_t before = Docs().documents.size();
    // UploadBuffer is the script's way in: no dialog answer is queued, and the range comes from
    // the size of the device.
    const Outcome outcome = Run([&] { return Ctrl().UploadBuffer(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(outcome.report.bodyResult, 0);
    CObjDoc* doc = Uploaded(before);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetObjFile().GetHighAddress(), Size() - 1);
    EXPECT_EQ(Contents(*doc, 0, Size()), image);
}

TEST_F(HalcyonRamTest, APofImageIsUploadedWithItsTexts) {
    Connect(MODEL_HALCYON40, 0x8732); // EPM7032, a POF file with tag 17
    const uint32_t fuses = Ctrl().GetDeviceTypeDlg().GetDeviceInfo().Size;
    // The size counts fuses here, so the pattern is longer than the upload needs. The fuse data is
    // its first fuses / 8 bytes, as the checksum loop below shows.
    const Bytes image = TestPattern(fuses, 23);
    std::copy(image.begin(), image.end(), emulator->Ram().begin());
    const size_t before = Docs().documents.size();
    const Outcome outcome = Run([&] { return Ctrl().UploadBuffer(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    CObjDoc* doc = Uploaded(before);
    ASSERT_NE(doc, nullptr);
    CObjFile& buffer = doc->GetObjFile();
    // Asserted before the texts are read, since they are expected of a POF buffer.
    ASSERT_EQ(buffer.GetFormat(), FORMAT_POF_17);
    const std::string creator = buffer.GetCreatorText();
    // Only the beginning and the "Created" label are compared, because the version and the time
    // differ from run to run.
    EXPECT_EQ(creator.rfind("Programmer Model Vireo. Version ", 0), 0u) << creator;
    EXPECT_NE(creator.find("\r\nCreated: "), std::string::npos);
    EXPECT_EQ(std::string(buffer.GetDeviceNameText()), "EPM7032");
    EXPECT_FALSE(std::string(buffer.GetCommentText()).empty());
    // The description is put together from the other three texts, each on its own line: creator,
    // device name, comment.
    EXPECT_EQ(std::string(buffer.GetDescription()),
              creator + "\r\nEPM7032\r\n" + buffer.GetCommentText());
    EXPECT_EQ(buffer.GetFuseCount(), fuses);
    // The fuse checksum is the sum of the fuse bytes that came.
    uint16_t sum = 0;
    // The sum is kept to 16 bits and wraps: 0xFFF0 plus a byte of 0x20 gives 0x0010. The bound is
    // in bytes, eight fuses to each.
    for (uint32_t i = 0; i < fuses / 8; ++i)
        sum = static_cast<uint16_t>(sum + image[i]);
    EXPECT_EQ(buffer.GetFuseChecksum(), sum);
}

TEST_F(HalcyonRamTest, AbortedTransfersNeverPass) {
    Connect(MODEL_HALCYON40);
    // An upload broken off by the user.
    Ctrl().SetUploadSource(CHalcyonCtrl::kSourceRam);
    Ctrl().SetUploadHighest(Size() - 1);
    Ctrl().SetUploadAll(true);
    const size_t before = Docs().documents.size();
    // Arms the user's abort for the next command, so it has to be set before Run, and again before
    // the download further down.
    harness->AbortAfterPolls(2);
    const Outcome up = Run([&] { return Ctrl().StartUpload(); });
    ASSERT_TRUE(up.reported);
    EXPECT_EQ(up.errors, Lines{LoadString(IDS_CTRL_ABORTED)});
    // An abort counts as a failure: overall is 2, as for an upload the programmer refused, and the
    // window of the part that came is closed.
    EXPECT_EQ(up.report.overall, 2);
    EXPECT_EQ(Uploaded(before), nullptr);
    // A download broken off by the user.
    harness->OpenImage(TestPattern(Size(), 6));
    windows.sendData.push_back(CScriptedHalcyonWindows::SendOk());
    harness->AbortAfterPolls(2);
    const Outcome down = Run([&] { return Ctrl().DownloadData(); });
    ASSERT_TRUE(down.reported);
    EXPECT_EQ(down.errors, Lines{LoadString(IDS_CTRL_ABORTED)});
    // As the upload's, its report stays open and says so.
    EXPECT_TRUE(down.report.finished);
    // Result 1 is a report that stays open. A download refused by the programmer ends with 0
    // instead.
    EXPECT_EQ(down.report.bodyResult, 1);
    EXPECT_EQ(down.report.statusId, IDS_CTRL_ABORTED);
    EXPECT_EQ(down.report.overall, 2);
    EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());
}

TEST_F(HalcyonRamTest, ASocketIsUploadedFromItsDevice) {
    Connect(MODEL_HALCYON40);
    const Bytes image = TestPattern(Size(), 13);
    // The pattern goes into the chip in socket 11 and not into the RAM, so the right bytes in the
    // window prove they were read from the device.
    emulator->Chip(11).Fill(0, image);
    // Passes the dialog's own verdict on: if OnOK refuses the input, the command sees a cancel and
    // uploads nothing.
    windows.uploadData.push_back([](CUploadDataDlg& dialog) {
        dialog.OnSocket(11);
        return dialog.OnOK() ? IDOK : IDCANCEL;
    });
    const size_t before = Docs().documents.size();
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().UploadData(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    // The report of a socket upload stays open even when it passed, while that of a RAM upload
    // closes with 0.
    EXPECT_EQ(outcome.report.bodyResult, 1);
    CObjDoc* doc = Uploaded(before);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Contents(*doc, 0, Size()), image);
    const Lines sent = Since(mark);
    // The source is sent in hexadecimal: socket 11 is 0B, and the RAM is 30 in the round trip
    // above. The "HU" line below carries the same 0B.
    EXPECT_TRUE(HasLine(sent, "HD0B"));
    EXPECT_TRUE(HasLine(sent, "HU00000B03"));
    // A socket upload ends with "HL", where the transfers of the RAM end with "HI".
    EXPECT_EQ(sent.back(), "HL");
    EXPECT_EQ(outcome.report.sockets[11].text, LoadString(IDS_CELL_OK));
    EXPECT_EQ(outcome.report.sockets[11].lamp, 1);
    // The neighbouring socket took no part, so its lamp must stay at 0.
    EXPECT_EQ(outcome.report.sockets[10].lamp, 0);
}

TEST_F(HalcyonRamTest, AProgrammerWithoutRamIsNeverAskedToFillIt) {
    // A Halcyon20 works from a ROM master and may have no RAM at all.
    Use(MODEL_HALCYON20);
    // Set between Use and ConnectWith so that the controller finds no RAM from the moment it
    // connects.
    emulator->SetRamSize(0);
    ConnectWith(kEprom);
    CObjDoc* doc = NewImage(0x100, {{0, Bytes(0x100, 7)}});
    Ctrl().SetCurrentDocument(doc);
    // One mark serves the four commands below, so the count at the end covers them together.
    const size_t mark = Mark();
    const Outcome clear = Run([&] { return Ctrl().ClearRamBuffer(); });
    EXPECT_EQ(clear.errors, Lines{LoadString(IDS_CTRL_NOT_ENOUGH_RAM)});
    EXPECT_EQ(clear.report.bodyResult, 0);
    const Outcome script = Run([&] { return Ctrl().SetDownloadRange(0, 0xFF, 0); });
    EXPECT_EQ(script.ran, 0);
    EXPECT_EQ(script.errors, Lines{LoadString(IDS_CTRL_NOT_ENOUGH_RAM)});
    // The dialog is answered with OK, so it is the lack of RAM and not a cancel that stops the
    // command.
    windows.sendData.push_back(CScriptedHalcyonWindows::SendOk());
    const Outcome dialog = Run([&] { return Ctrl().DownloadData(); });
    EXPECT_FALSE(dialog.reported);
    EXPECT_EQ(dialog.errors, Lines{LoadString(IDS_CTRL_NOT_ENOUGH_RAM)});
    windows.uploadData.push_back(CScriptedHalcyonWindows::UploadOk());
    const Outcome up = Run([&] { return Ctrl().UploadData(); });
    EXPECT_FALSE(up.reported);
    EXPECT_EQ(up.errors, Lines{LoadString(IDS_CTRL_NOT_ENOUGH_RAM)});
    // Nothing was filled, sent or read.
    for (const char* prefix : {"HXK", "FXP", "FR", "FXR"})
        EXPECT_EQ(CountLines(Since(mark), prefix), 0u) << prefix;
}

TEST_F(HalcyonRamTest, TheRamIsClearedOrFilledWithATestPattern) {
    Connect(MODEL_HALCYON90);
    const uint32_t size = static_cast<uint32_t>(emulator->Ram().size());
    // For choice 0 the fill depends on the stored setting: 0 clears to FFFF and 2 to 0000. Choices
    // 1 and 2 send a test pattern command instead, with the choice as its number.
    const struct {
        int choice;
        uint32_t bufferClear; // "BufClrSet"
        const char* command;
        uint8_t at0, at1;
    } cases[] = {
        {0, 0, "HXK0400000000001FFFFF0002FFFF", 0xFF, 0xFF},
        {0, 2, "HXK0400000000001FFFFF00020000", 0x00, 0x00},
        {1, 0, "HXT0100", 0x00, 0x01},
        {2, 0, "HXT0200", 0x55, 0xAA},
    };
    // The clear commands in the table have the last address 1FFFFF written out, which fits a RAM
    // of exactly this size. The whole RAM is cleared, not just the 64 KiB the device needs.
    ASSERT_EQ(size, 0x200000u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The controller is already connected, so a stored value has no effect until the settings
        // are loaded again.
        StoreSetting("BufClrSet", c.bufferClear);
        Ctrl().GetProgSettings().LoadSettings(-1);
        // 0x33 differs from the bytes expected at addresses 0 and 1 in the four cases. Finding it
        // gone at the last address shows that the fill reached the end of the RAM.
        emulator->Ram().assign(size, 0x33);
        windows.ramBuffer.push_back(CScriptedHalcyonWindows::Choose(c.choice));
        const size_t mark = Mark();
        const Outcome outcome = Run([&] { return Ctrl().RamBufferFunctions(); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_TRUE(outcome.errors.empty());
        EXPECT_EQ(outcome.report.titleId, IDS_TITLE_DOWNLOAD);
        EXPECT_TRUE(outcome.report.finished);
        EXPECT_EQ(outcome.report.bodyResult, 0);
        const Lines sent = Since(mark);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], c.command);
        EXPECT_EQ(sent[1], "HI");
        EXPECT_EQ(emulator->Ram()[0], c.at0);
        EXPECT_EQ(emulator->Ram()[1], c.at1);
        EXPECT_NE(emulator->Ram()[size - 1], 0x33);
    }
    // Cancel fills nothing.
    const size_t mark = Mark();
    EXPECT_EQ(Run([&] { return Ctrl().RamBufferFunctions(); }).reported, false);
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(HalcyonRamTest, APic18ClearsTheRangesOfItsMemoryMap) {
    Connect(MODEL_HALCYON40, kPic18);
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().ClearRamBuffer(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty());
    Lines fills;
    for (const std::string& line : Since(mark))
        if (line.rfind("HXK", 0) == 0)
            fills.push_back(line.substr(5, 16));
    // The program memory, the ID words, the configuration bytes and the data EEPROM.
    EXPECT_EQ(fills, (Lines{"0000000000007FFF", "0020000000200007", "003000000030000D",
                            "00F0000000F000FF"}));
}

TEST_F(HalcyonRamTest, UploadDataOffersTheRamOrASocketInTheDevicesUnits) {
    Connect(MODEL_HALCYON40, kEprom16);
    // The dialog's model is driven directly, without the command around it, so the test can look
    // at its state between two inputs.
    CUploadDataDlg dialog(Ctrl());
    const size_t mark = Mark();
    dialog.OnInitDialog();
    // Opening the dialog is what asks the programmer: the two lines are sent by OnInitDialog
    // itself.
    EXPECT_EQ(Since(mark), (Lines{"HK", "HI"}));
    EXPECT_EQ(dialog.GetHelpText(), LoadString(IDS_HELP_UPLOAD_DATA));
    EXPECT_EQ(dialog.GetUnit(), 2);
    EXPECT_EQ(dialog.GetSource(), CHalcyonCtrl::kSourceRam);
    // One master: only the addresses the device needs, the edit disabled.
    EXPECT_FALSE(dialog.IsAllAddresses());
    EXPECT_TRUE(dialog.IsOnlyNeededEnabled());
    // Shown in words: the device holds 0x20000 bytes, so the highest word address is 0x20000 / 2 -
    // 1 = 0xFFFF.
    EXPECT_EQ(dialog.GetHighestText(), "0000FFFF");
    EXPECT_EQ(dialog.GetSocketCount(), 16);
    for (int s = 0; s < 16; ++s)
        EXPECT_TRUE(dialog.IsSocketEnabled(s)) << s;
    EXPECT_FALSE(dialog.IsSocketEnabled(16));
    // Typing: at most eight hexadecimal digits; anything else is put back with a beep.
    dialog.OnAllAddresses();
    EXPECT_TRUE(dialog.IsAllAddresses());
    // The rows build on one another: a refused text falls back to the row before it, so their
    // order matters. The empty text is accepted without a beep, yet the value stays at 7FFF until
    // a new number is typed.
    const struct {
        const char* typed;
        const char* shown;
        uint32_t value;
        bool beep;
    } edits[] = {
        // A refused text leaves the text before it as it was typed.
        {"7fff", "7fff", 0x7FFF, false},
        {"123456789", "7fff", 0x7FFF, true},
        {"12G", "7fff", 0x7FFF, true},
        {"", "", 0x7FFF, false},
        {"0001FFFF", "0001FFFF", 0x1FFFF, false},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.typed);
        Ui().beeps.clear();
        dialog.OnChangeHighest(e.typed);
        EXPECT_EQ(dialog.GetHighestText(), e.shown);
        EXPECT_EQ(dialog.GetHighest(), e.value);
        EXPECT_EQ(Ui().beeps,
                  e.beep ? std::vector<BeepKind>{BeepKind::Asterisk} : std::vector<BeepKind>{});
    }
    // A highest word address of 7FFF uploads 0x10000 bytes.
    dialog.OnChangeHighest("7FFF");
    ASSERT_TRUE(dialog.OnOK());
    // The controller keeps the highest address in bytes: (0x7FFF + 1) * 2 - 1 = 0xFFFF.
    EXPECT_EQ(Ctrl().GetUploadHighest(), 0xFFFFu);
    EXPECT_TRUE(Ctrl().GetUploadAll());
    // A socket: its device's size.
    dialog.OnSocket(3);
    EXPECT_EQ(dialog.GetSource(), 3);
    EXPECT_EQ(dialog.GetHighestText(), "0000FFFF");
    dialog.OnOnlyNeeded();
    EXPECT_FALSE(dialog.IsAllAddresses());
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(Ctrl().GetUploadSource(), 3);
    EXPECT_FALSE(Ctrl().GetUploadAll());
}

TEST_F(HalcyonRamTest, UploadDataRefusesAHighestAddressBeyondItsSource) {
    Connect(MODEL_HALCYON40, kEprom16);
    const uint32_t ramWords = static_cast<uint32_t>(emulator->Ram().size() / 2);
    // The same text can be right for one source and wrong for another. 7FFFFFFF words end at byte
    // 0xFFFFFFFF: far outside the RAM, but still a 32-bit address and so accepted for a socket.
    // FFFFFFFF words would not fit 32 bits in bytes.
    const struct {
        int source;
        const char* typed;
        bool taken;
        uint32_t highestByte;
    } cases[] = {
        {CHalcyonCtrl::kSourceRam, "FFFFFFFF", false, 0},
        {CHalcyonCtrl::kSourceRam, "7FFFFFFF", false, 0},
        {CHalcyonCtrl::kSourceRam, nullptr, true, ramWords * 2 - 1}, // the whole RAM
        {5, "FFFFFFFF", false, 0}, // more bytes than the address space
        {5, "7FFFFFFF", true, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%02X %s", c.source, c.typed ? c.typed : "all the RAM"));
        CUploadDataDlg dialog(Ctrl());
        dialog.OnInitDialog();
        // The source has to be chosen before the address is typed, because choosing a socket
        // resets the address.
        if (c.source != CHalcyonCtrl::kSourceRam)
            dialog.OnSocket(c.source);
        dialog.OnAllAddresses();
        dialog.OnChangeHighest(c.typed ? c.typed : Format("%X", ramWords - 1));
        // A value of no other use here: if it is still there after OnOK, the refused dialog passed
        // nothing on to the controller.
        Ctrl().SetUploadHighest(0x1234);
        Ui().boxes.clear();
        EXPECT_EQ(dialog.OnOK(), c.taken);
        if (c.taken) {
            EXPECT_TRUE(Ui().boxes.empty());
            EXPECT_EQ(Ctrl().GetUploadHighest(), c.highestByte);
        } else {
            EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
            EXPECT_EQ(Ctrl().GetUploadHighest(), 0x1234u);
        }
    }
    // The dialog stays open on a refused OK: the command uploads nothing.
    windows.uploadData.push_back([](CUploadDataDlg& dialog) {
        dialog.OnAllAddresses();
        dialog.OnChangeHighest("FFFFFFFF");
        return dialog.OnOK() ? IDOK : IDCANCEL;
    });
    const Outcome outcome = Run([&] { return Ctrl().UploadData(); });
    EXPECT_FALSE(outcome.reported);
    // Nor does a highest address that leaves no room for a buffer's range.
    Ctrl().SetUploadSource(2);
    // The dialog accepts this byte address for a socket, but the byte count would be 0x100000000,
    // one more than 32 bits hold. StartUpload therefore checks again, and refuses before it opens
    // a window or sends a read command.
    Ctrl().SetUploadHighest(0xFFFFFFFF);
    const size_t before = Docs().documents.size();
    const size_t mark = Mark();
    const Outcome whole = Run([&] { return Ctrl().StartUpload(); });
    EXPECT_EQ(whole.errors, Lines{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
    EXPECT_EQ(Docs().documents.size(), before);
    EXPECT_EQ(CountLines(Since(mark), "F"), 0u);
}

TEST_F(HalcyonRamTest, SeveralMastersUploadTheirWholeRam) {
    Use(MODEL_HALCYON40);
    // Stored before ConnectWith so that the setting is in force when the controller connects.
    StoreSetting("MasterSplit", 3);
    ConnectWith(kEprom);
    CUploadDataDlg dialog(Ctrl());
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetSplitFactor(), 2);
    EXPECT_TRUE(dialog.IsAllAddresses());
    EXPECT_FALSE(dialog.IsOnlyNeededEnabled());
    // Two masters of 64 KiB each: 2 * 0x10000 - 1 = 0x1FFFF.
    EXPECT_EQ(dialog.GetHighestText(), "0001FFFF");
    // The choice is disabled with several masters, so selecting it must change nothing.
    dialog.OnOnlyNeeded();
    EXPECT_TRUE(dialog.IsAllAddresses());
}

TEST_F(HalcyonRamTest, SendDataOffersTheRangeTheDeviceNeedsAndKeepsBothEndsInStep) {
    Connect(MODEL_HALCYON40, kEprom16);
    CSendDataDlg dialog;
    // The controller has to be set before OnInitDialog, which fills the four addresses from the
    // selected device.
    dialog.SetController(&Ctrl(), CHalcyonCtrl::OP_DOWNLOAD_START);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetHelpText(), LoadString(IDS_HELP_SEND_DATA));
    EXPECT_TRUE(dialog.IsWordAddresses());
    EXPECT_TRUE(dialog.GetClear());
    EXPECT_EQ(dialog.GetText(CSendDataDlg::BUFFER_FROM), "00000000");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::BUFFER_TO), "0000FFFF");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::FILE_FROM), "00000000");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::FILE_TO), "0000FFFF");
    // Moving the start of the buffer range keeps its end at FFFF and shortens the range by 0x100.
    // The end of the file range follows: 0xFFFF - 0x100 = 0xFEFF.
    dialog.OnChangeBufferFrom("100");
    EXPECT_EQ(dialog.GetValue(CSendDataDlg::FILE_TO), 0xFEFFu);
    EXPECT_EQ(dialog.GetText(CSendDataDlg::FILE_TO), "0000FEFF");
    // It works the other way round too: a file range of 0..8000 puts the end of the buffer range
    // at 0x100 + 0x8000 = 0x8100.
    dialog.OnChangeFileTo("8000");
    EXPECT_EQ(dialog.GetValue(CSendDataDlg::BUFFER_TO), 0x8100u);
    Ui().beeps.clear();
    dialog.OnChangeFileFrom("x");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::FILE_FROM), "00000000");
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Asterisk});
    // Nine digits are refused as well; an empty edit is no address, and shows the address
    // again once the user leaves it.
    dialog.OnChangeBufferTo("123456789");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::BUFFER_TO), "00008100");
    // The text and the value part company here: the edit is empty while the value stays 0x8100,
    // and OnEditFinished writes the value back into the edit.
    dialog.OnChangeBufferTo("");
    EXPECT_EQ(dialog.GetText(CSendDataDlg::BUFFER_TO), "");
    EXPECT_EQ(dialog.GetValue(CSendDataDlg::BUFFER_TO), 0x8100u);
    dialog.OnEditFinished(CSendDataDlg::BUFFER_TO);
    EXPECT_EQ(dialog.GetText(CSendDataDlg::BUFFER_TO), "00008100");
}

TEST_F(HalcyonRamTest, SendDataOkChecksTheRangeAgainstTheRam) {
    // Written out as a constant because the table needs it before a case has connected. 0x200000
    // bytes make 0x100000 words.
    const uint32_t ramWords = 0x200000 / 2;
    const struct {
        uint16_t code;
        uint32_t from, to;
        bool taken;
    } cases[] = {
        {kEprom16, 0, ramWords - 1, true},
        // The last word of the RAM is ramWords - 1: one more is outside it.
        {kEprom16, 0, ramWords, false},
        {kEprom16, 0x20, 0x1F, false},
        // A PIC18's configuration lies far beyond the RAM.
        {kPic18, 0x180000, 0x180003, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%04X %X..%X", c.code, c.from, c.to));
        // The cases use different devices, so each connects anew.
        Connect(MODEL_HALCYON40, c.code);
        harness->OpenImage(Bytes(0x100, 0x42), 1);
        // Returns IDOK without a check of its own. The range is judged by the command after the
        // dialog has closed.
        windows.sendData.push_back([&](CSendDataDlg& dialog) {
            dialog.OnChangeBufferFrom(Format("%X", c.from));
            dialog.OnChangeBufferTo(Format("%X", c.to));
            dialog.SetClear(false);
            return IDOK;
        });
        const Outcome outcome = Run([&] { return Ctrl().DownloadData(); });
        // The command returns 1 even for a refused range, unlike SetDownloadRange, which returns
        // 0. Whether a report was opened is what tells the two cases apart.
        EXPECT_EQ(outcome.ran, 1);
        EXPECT_EQ(outcome.reported, c.taken);
        if (c.taken) {
            // Words become bytes: the PIC18 row starts at 0x180000 * 2 = 0x300000 and is (3 + 1) *
            // 2 = 8 bytes long.
            EXPECT_EQ(Ctrl().GetTransferStart(), c.from * 2);
            EXPECT_EQ(Ctrl().GetTransferLength(), (c.to - c.from + 1) * 2);
            EXPECT_FALSE(Ctrl().GetTransferClear());
        } else {
            EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
        }
    }
}

TEST_F(HalcyonRamTest, AFuseMapCannotBeDownloaded) {
    Connect(MODEL_HALCYON40);
    const std::string path = MakeTestFolder("jedec") + "gal.jed";
    // A minimal JEDEC file between its STX and ETX characters: 64 fuses, of which four are given.
    WriteFileText(path, "\x02*\nQF64*\nL0 0101*\n\x03");
    ASSERT_NE(Docs().OpenDocument(path), nullptr);
    const Outcome outcome = Run([&] { return Ctrl().DownloadData(); });
    EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)});
    // The format is refused before the dialog opens, so no window was shown.
    EXPECT_TRUE(windows.events.empty());
}

TEST_F(HalcyonRamTest, WithoutAnObjectWindowTheUserIsAskedToOpenOne) {
    Connect(MODEL_HALCYON40);
    // The user answers No to the question whether to open a file, and the command then ends with
    // 0.
    Ui().answers.push_back(IDNO);
    const Outcome outcome = Run([&] { return Ctrl().DownloadData(); });
    EXPECT_EQ(outcome.ran, 0);
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));
    EXPECT_TRUE(windows.events.empty());
}

TEST_F(HalcyonRamTest, RamBufferFunctionsChooseAndClose) {
    CRamBufferDlg dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetHelpText(), LoadString(IDS_HELP_RAM_BUFFER));
    EXPECT_EQ(dialog.GetChoice(), CRamBufferDlg::CHOICE_CLEAR);
    dialog.Choose(CRamBufferDlg::CHOICE_PATTERN_2);
    EXPECT_EQ(dialog.GetChoice(), CRamBufferDlg::CHOICE_PATTERN_2);
    // 7 is not one of the choices, and the selection made before must stand.
    dialog.Choose(7);
    EXPECT_EQ(dialog.GetChoice(), CRamBufferDlg::CHOICE_PATTERN_2);
    // Off line there is no RAM to fill: a beep.
    Use(MODEL_HALCYON40, CONNECTION_OFFLINE);
    // An answer is queued although the dialog must not open: the empty event list below then shows
    // that the command stopped before it.
    windows.ramBuffer.push_back(CScriptedHalcyonWindows::Choose(1));
    EXPECT_EQ(Ctrl().RamBufferFunctions(), 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    EXPECT_TRUE(windows.events.empty());
}

} // namespace
