// Block transfers end to end: downloads and uploads in both address forms, their checksums,
// early replies, the user's abort and a programmer that falls silent.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "platform/TextUtil.h"
#include "tests/support/TestEnvironment.h"

#include <numeric>

namespace {

using Transfers = LinkFixture;

// Each round connects afresh, downloads to 0x100, checks the chip, then reads the same range back.
// The sizes sit around the 256-byte block limit: 255 and 256 bytes need one block, 257 needs two.
TEST_F(Transfers, DownloadsAndUploadsOfEverySizeInBothForms) {
    for (uint32_t size : {1u, 255u, 256u, 257u, 0x20000u}) {
        for (bool shortForm : {true, false}) {
            SCOPED_TRACE(testing::Message() << size << (shortForm ? " short" : " extended"));
            Connect(MODEL_VIREO);
            const auto data = TestPattern(size, size);
            const uint32_t address = 0x100;
            EXPECT_EQ(Download(address, data, shortForm), XFER_OK);
            // The download sum covers the data bytes alone. The header's bytes go into the
            // checksum sent to the programmer but not into this figure.
            EXPECT_EQ(prot.GetDownloadSum(), std::accumulate(data.begin(), data.end(), 0u));
            EXPECT_EQ(transport->blocks.size(), (size + 255) / 256);
            for (size_t i = 0; i < data.size(); ++i)
                ASSERT_EQ(emulator->Chip(0).Get(address + static_cast<uint32_t>(i)), data[i]) << i;

            std::vector<uint8_t> back(size, 0);
            int result = -1;
            // InitTransfer announces the total of the coming uploads, which is the base for their
            // progress percentage. Here the series is a single upload.
            prot.InitTransfer(size);
            EXPECT_EQ(prot.Upload(address, size, back.data(), nullptr, result, shortForm, true), 1);
            EXPECT_EQ(result, XFER_OK);
            EXPECT_EQ(back, data);
            // The upload was the last command sent, so the start of the last line shows which form
            // was really used: FR for short, FXR for extended.
            EXPECT_EQ(LastLine().substr(0, shortForm ? 2 : 3), shortForm ? "FR" : "FXR");
            EXPECT_TRUE(ui.Errors().empty());
        }
    }
}

// A caller may bypass SendData and write to the port itself between StartDownload and EndDownload.
// It must then pass each byte to AddToChecksum, or the sum sent by EndDownload would not match
// what the programmer received.
TEST_F(Transfers, BytesTheCallerSendsOneAtATimeCountInTheChecksum) {
    Connect(MODEL_VIREO);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0x100, 2, result, false), 1);
    ASSERT_EQ(result, XFER_OK);
    for (uint8_t byte : {0x01, 0x02}) {
        prot.AddToChecksum(byte);
        ASSERT_EQ(port.PutC(byte), kPutOk);
    }
    // The flush comes before EndDownload, so that the data bytes written one by one are out before
    // the checksum that closes the block.
    ASSERT_EQ(port.PutCFlush(), kPutOk);
    ASSERT_EQ(prot.EndDownload(result, false), 1);
    // Header 2 + 1 + 4, data 1 + 2: the programmer takes the block.
    EXPECT_EQ(emulator->lastChecksumText, "0A");
    EXPECT_EQ(result, XFER_OK);
    // 1 + 2 = 3: the 7 that the header adds to the transmitted checksum 0x0A is left out here.
    EXPECT_EQ(prot.GetDownloadSum(), 3u);
    EXPECT_EQ(emulator->Chip(0).Get(0x101), 0x02);
}

// After the programmer goes quiet in the middle of an upload, the failure is shown once. The next
// command must then succeed without a further message, since the protocol object resynchronises
// the link by itself.
TEST_F(Transfers, AnUploadBrokenOffLeavesTheLinkToBeResynchronised) {
    Connect(MODEL_VIREO);
    emulator->Faults().abortAfterBlocks = 1;
    std::vector<uint8_t> data(1024);
    int result = -1;
    prot.InitTransfer(1024);
    // A return of 0 means that the link failed, as opposed to 1 with a refusal in result. The
    // caller need not show a message, as Upload has already put up the box.
    EXPECT_EQ(prot.Upload(0, 1024, data.data(), nullptr, result, false, false), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_FATAL_COMMS)});
    // The reply was given up: the next command first brings the programmer back in step.
    ui.boxes.clear();
    EXPECT_EQ(prot.GetStatus(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

// On this model the downloaded data lands in the emulator's RAM and not in a socket's chip. The
// download uses the extended form and the upload the short one, which shows that both reach the
// same addresses.
TEST_F(Transfers, DownloadIntoTheHalcyonRamAndBack) {
    Connect(MODEL_HALCYON30);
    const auto data = TestPattern(1000, 7);
    EXPECT_EQ(Download(0x4000, data, false), XFER_OK);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), emulator->Ram().begin() + 0x4000));
    std::vector<uint8_t> back(1000);
    int result = -1;
    EXPECT_EQ(prot.Upload(0x4000, 1000, back.data(), nullptr, result, true, false), 1);
    EXPECT_EQ(back, data);
}

// StartDownload switches background reading on and EndDownload switches it off again, while
// SendData leaves it as it is. A download that is started must therefore also be ended, even if
// the caller has no more data to send.
TEST_F(Transfers, BackgroundReadingRunsForTheLengthOfADownload) {
    Connect(MODEL_VIREO);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0, 1, result, false), 1);
    EXPECT_EQ(transport->backgroundReading, 1);
    const uint8_t byte = 0x5A;
    ASSERT_EQ(prot.SendData(&byte, 1, nullptr, result, false), 1);
    EXPECT_EQ(transport->backgroundReading, 1);
    ASSERT_EQ(prot.EndDownload(result, false), 1);
    EXPECT_EQ(transport->backgroundReading, 0);
}

TEST_F(Transfers, BlocksAreAtMost256Bytes) {
    Connect(MODEL_VIREO);
    EXPECT_EQ(Download(0, TestPattern(600, 1), false), XFER_OK);
    // 600 = 256 + 256 + 88: full blocks go first and the remainder is sent as a shorter last
    // block, without padding.
    EXPECT_EQ(transport->blocks, (std::vector<uint32_t>{256, 256, 88}));
}

// After FXP the line holds 0004, the count in eight digits and the address in eight digits. The
// checksum adds up the byte values of these fields, not their characters: 0x00000100 contributes
// 1.
TEST_F(Transfers, ExtendedDownloadChecksumCoversHeaderAndData) {
    Connect(MODEL_VIREO);
    EXPECT_EQ(Download(0x100, {0x01, 0x02}, false), XFER_OK);
    EXPECT_EQ(emulator->Lines().back(), "FXP000400000002"
                                        "00000100");
    // header 2 + 1 + 4, data 1 + 2
    EXPECT_EQ(emulator->lastChecksumText, "0A");
}

// Both directions are made to fail on the checksum. In the extended form a damaged download is an
// ordinary result, but in the short form it is a link failure with a message; a damaged upload is
// a link failure in either form.
TEST_F(Transfers, CorruptedChecksumsOfEverySizeInBothForms) {
    for (uint32_t size : {1u, 255u, 256u, 257u, 0x20000u}) {
        for (bool shortForm : {true, false}) {
            SCOPED_TRACE(testing::Message() << size << (shortForm ? " short" : " extended"));
            Connect(MODEL_VIREO);
            // The recorded boxes outlive Connect, so those of the previous round must be cleared
            // before the exact comparisons below.
            ui.boxes.clear();
            // A byte changed on the way: the programmer's sum differs and it reports the file
            // checksum error "NW", a letter the short-form reader does not know.
            emulator->Faults().corruptDownload = true;
            const auto data = TestPattern(size, size + 1);
            if (shortForm) {
                // The short form gives -1 and a box, because its reader cannot interpret the
                // reply. The box says "End FXP" even though the short command was used.
                EXPECT_EQ(Download(0, data, true), -1);
                EXPECT_EQ(ui.Errors(),
                          (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "End FXP")}));
            } else {
                EXPECT_EQ(Download(0, data, false), XFER_REFUSED_W);
                EXPECT_TRUE(ui.Errors().empty());
            }

            // The programmer's upload checksum is one off: drained, then message 103.
            ui.boxes.clear();
            emulator->Faults().badUploadChecksum = true;
            std::vector<uint8_t> back(size);
            int result = -1;
            const uint64_t before = clock.NowMs();
            EXPECT_EQ(prot.Upload(0x10, size, back.data(), nullptr, result, shortForm, true), 0);
            // The drain waits on the test's clock, so at least 2000 ms must have passed there
            // before Upload returns.
            EXPECT_GE(clock.NowMs() - before, 2000u);
            // The upload's message quotes the request that failed. For 257 bytes it is
            // FR000101000010 in the short form and FXR00040000010100000010 in the extended one.
            const std::string request =
                shortForm ? Format("FR%06X000010", size) : Format("FXR0004%08X00000010", size);
            EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, request)}));
            // The link is usable again.
            EXPECT_EQ(prot.ReturnToIdle(), 1);
        }
    }
}

// Address 0x205 already holds 0x0F, so programming the 16 bytes from 0x200 fails at offset 5. Both
// forms return the same result, but the short form alone also records code 135 and the failing
// address in the socket's status.
TEST_F(Transfers, ProgramFailureReportsTheAddress) {
    for (bool shortForm : {true, false}) {
        Connect(MODEL_GARNET_A);
        // The short form runs first and leaves 135 here. Without this reset the extended round
        // could not show that it leaves the code untouched.
        prot.Status().socketCodes[0] = 0;
        emulator->Chip(0).Fill(0x205, {0x0F});
        EXPECT_EQ(Download(0x200, TestPattern(16, 9), shortForm), XFER_PROGRAM_FAIL);
        if (shortForm) {
            EXPECT_EQ(prot.Status().socketCodes[0], 135);
            EXPECT_EQ(prot.Status().socketValues[0], 0x205u);
        } else {
            EXPECT_EQ(prot.Status().socketCodes[0], 0);
        }
    }
}

// The short header has six hexadecimal digits for the count and six for the address. 0x7FFFF fits
// as 07FFFF; 0x1000000 would need seven digits, so StartDownload refuses it before a line is sent.
TEST_F(Transfers, ShortDownloadHeaderRefusesWhatItCannotHold) {
    Connect(MODEL_GARNET);
    EXPECT_EQ(Download(0x7FFFF, {0x12}, true), XFER_OK);
    EXPECT_EQ(LastLine(), "FP00000107FFFF");
    int result = -1;
    EXPECT_EQ(prot.StartDownload(0x1000000, 1, result, true), 0);
    EXPECT_EQ(result, XFER_INVALID);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "Start F(X)P")}));
    // Still the line of the first download: nothing was sent for the refused one.
    EXPECT_EQ(LastLine(), "FP00000107FFFF");
}

// The programmer may refuse as soon as it has read the header. StartDownload then returns 1,
// because the link worked, and the refusal is in result and in the status code. Callers must check
// both the return value and result.
TEST_F(Transfers, RefusalWhileTheHeaderGoesOut) {
    Connect(MODEL_GARNET, PORT_PARALLEL);
    emulator->Faults().refusePrefix = "FP";
    emulator->Faults().refuseLetter = 'T';
    int result = -1;
    EXPECT_EQ(prot.StartDownload(0, 16, result, true), 1);
    EXPECT_EQ(result, XFER_TYPE_NOT_SET);
    EXPECT_EQ(prot.Status().statusCode, 149);
    // Ending a download that was refused at its start is allowed. It sends no checksum, reports
    // XFER_OK and leaves the link ready for the next command.
    EXPECT_EQ(prot.EndDownload(result, true), 1);
    EXPECT_EQ(result, XFER_OK);
    EXPECT_EQ(emulator->lastChecksumText, "");
    EXPECT_EQ(prot.ReturnToIdle(), 1);
}

// The programmer answers after 300 bytes, within the second block of four. SendData must notice
// the reply on both kinds of port, stop sending and return the refusal in result.
TEST_F(Transfers, EarlyReplyInTheMiddleOfADownload) {
    for (int portClass : {PORT_USB, PORT_PARALLEL}) {
        SCOPED_TRACE(portClass);
        Connect(MODEL_VIREO, portClass);
        emulator->Faults().earlyReplyAfter = 300;
        emulator->Faults().earlyReplyLetter = 'M';
        const auto data = TestPattern(1024, 5);
        int result = -1;
        ASSERT_EQ(prot.StartDownload(0, 1024, result, false), 1);
        EXPECT_EQ(prot.SendData(data.data(), 1024, nullptr, result, false), 1);
        EXPECT_EQ(result, XFER_REFUSED_M);
        // Nothing more goes out: the download is closed.
        EXPECT_LT(transport->blocks.size(), 4u);
        // EndDownload overwrites result with XFER_OK, since the refusal has already been
        // delivered. A caller that reuses the variable must save the value from SendData first.
        EXPECT_EQ(prot.EndDownload(result, false), 1);
        EXPECT_EQ(result, XFER_OK);
        EXPECT_EQ(emulator->lastChecksumText, "");
        EXPECT_EQ(prot.ReturnToIdle(), 1);
        EXPECT_TRUE(ui.Errors().empty());
    }
}

// 2048 bytes would be eight blocks, but the abort requested through the report stops the download
// after two. Result 12 is the user's choice and not an error, so no box appears.
TEST_F(Transfers, AbortDuringADownloadEndsWithResult12AndTheLinkDrained) {
    Connect(MODEL_VIREO);
    CHeadlessReport report;
    report.abortAfterPolls = 1;
    EXPECT_EQ(Download(0, TestPattern(2048, 2), false, &report), XFER_ABORTED);
    EXPECT_EQ(transport->blocks.size(), 2u);
    EXPECT_EQ(port.IsC(), 0);
    EXPECT_EQ(prot.ReturnToIdle(), 1);
    EXPECT_TRUE(ui.Errors().empty());
}

// An aborted upload still returns 1, with XFER_ABORTED in result. The programmer may go on sending
// data that was already requested, so the line is read empty for two seconds; otherwise those
// bytes would be taken for the reply to the next command.
TEST_F(Transfers, AbortDuringAnUploadDrainsForTwoSeconds) {
    Connect(MODEL_HALCYON20);
    CHeadlessReport report;
    report.abortAfterPolls = 2;
    std::vector<uint8_t> back(0x20000);
    int result = -1;
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(prot.Upload(0, 0x20000, back.data(), &report, result, false, false), 1);
    EXPECT_EQ(result, XFER_ABORTED);
    EXPECT_GE(clock.NowMs() - before, 2000u);
    EXPECT_EQ(port.IsC(), 0);
    EXPECT_EQ(prot.ReturnToIdle(), 1);
}

// Address plus count must stay below 0x1000000. 0xFFFFF0 + 16 reaches it exactly, so Upload
// changes to the extended form although the short one was asked for; 0xFFFFEF + 16 = 0xFFFFFF
// stays short. A short download out of range is refused instead.
TEST_F(Transfers, ShortFormNeedsTheWholeRangeBelow16MiB) {
    Connect(MODEL_HALCYON20);
    std::vector<uint8_t> back(16);
    int result = -1;
    prot.Upload(0xFFFFF0, 16, back.data(), nullptr, result, true, false);
    EXPECT_EQ(LastLine(), "FXR000400000010"
                          "00FFFFF0");
    prot.Upload(0xFFFFEF, 16, back.data(), nullptr, result, true, false);
    EXPECT_EQ(LastLine(), "FR000010FFFFEF");
}

// Each known refusal letter gives its own result with a return of 1. The last argument of Upload
// decides whether the status is filled in as well: 'D' with it sets 164 and 142, 'D' without it
// leaves both fields alone.
TEST_F(Transfers, UploadRefusals) {
    const struct {
        char letter;
        bool fill;
        int result;
        int status;
        int code;
    } cases[] = {
        {'X', true, XFER_REFUSED_X, 33, 77},     {'D', true, XFER_DEVICE_ERROR, 164, 142},
        {'I', true, XFER_DEVICE_ABSENT, 148, 2}, {'T', true, XFER_TYPE_NOT_SET, 149, 0},
        {'D', false, XFER_DEVICE_ERROR, 33, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        Connect(MODEL_VIREO);
        // 33 and 77 are markers that show whether the upload wrote to the status. 'X' leaves them
        // in place even when filling is asked for.
        prot.Status().statusCode = 33;
        prot.Status().socketCodes[0] = 77;
        emulator->Faults().refusePrefix = "FXR";
        emulator->Faults().refuseLetter = c.letter;
        std::vector<uint8_t> back(8);
        int result = -1;
        EXPECT_EQ(prot.Upload(0, 8, back.data(), nullptr, result, false, c.fill), 1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(prot.Status().statusCode, c.status);
        EXPECT_EQ(prot.Status().socketCodes[0], c.code);
    }
    Connect(MODEL_VIREO);
    emulator->Faults().refusePrefix = "FXR";
    // A letter that the upload does not know is no refusal but a link failure: the return is 0 and
    // the message quotes the request.
    emulator->Faults().refuseLetter = 'Q';
    std::vector<uint8_t> back(8);
    int result = -1;
    EXPECT_EQ(prot.Upload(0, 8, back.data(), nullptr, result, false, true), 0);
    EXPECT_EQ(ui.Errors().back(), Msg(IDS_COMMS_FAILURE_IN, "FXR000400000008"
                                                            "00000000"));
}

TEST_F(Transfers, ProgressOfADownloadAndAnUpload) {
    Connect(MODEL_HALCYON20);
    prot.SetTransferKind(48);
    CHeadlessReport down;
    EXPECT_EQ(Download(0, TestPattern(1024, 4), false, &down), XFER_OK);
    EXPECT_EQ(down.logIds, (std::vector<uint32_t>{IDS_STEP_DOWNLOADING}));
    // Four blocks of 256 bytes move the bar by 25 each, after the 0 at the start. The closing 100
    // is reported once more at the end.
    EXPECT_EQ(down.progress, (std::vector<int>{0, 25, 50, 75, 100, 100}));

    CHeadlessReport up;
    std::vector<uint8_t> back(1024);
    int result = -1;
    // The last 2048 bytes of a series count as done.
    prot.InitTransfer(4096);
    // 1024 of the 4096 announced bytes are done, which gives 25. Progress carries on from one
    // Upload to the next until InitTransfer starts a new series.
    EXPECT_EQ(prot.Upload(0, 1024, back.data(), &up, result, false, false), 1);
    EXPECT_EQ(up.Progress(), 25);
    EXPECT_TRUE(up.logIds.empty());
    EXPECT_EQ(prot.Upload(1024, 1024, back.data(), &up, result, false, false), 1);
    EXPECT_EQ(up.logIds, (std::vector<uint32_t>{}));
    // After the second upload 2048 of 4096 bytes remain, which is within the last 2048, so the bar
    // shows 100 and not 50.
    EXPECT_EQ(up.Progress(), 100);
}

// The transfer kind selects the step name that is logged. The report is handed to SendData alone,
// so the name must be logged there, even for a single byte.
TEST_F(Transfers, DownloadStepNameFollowsTheTransferKind) {
    const struct {
        int kind;
        uint32_t step;
    } cases[] = {{0, IDS_STEP_PROGRAMMING},
                 {16, IDS_STEP_VERIFY_HIGH},
                 {17, IDS_STEP_VERIFY_LOW},
                 {19, IDS_STEP_VERIFY},
                 {48, IDS_STEP_DOWNLOADING}};
    for (const auto& c : cases) {
        Connect(MODEL_VIREO);
        prot.SetTransferKind(c.kind);
        CHeadlessReport report;
        int result = -1;
        const uint8_t byte = 0xFF;
        prot.StartDownload(0, 1, result, false);
        prot.SendData(&byte, 1, &report, result, false);
        prot.EndDownload(result, false);
        ASSERT_FALSE(report.logIds.empty());
        EXPECT_EQ(report.logIds.front(), c.step) << c.kind;
    }
}

// With kind 19 the data is compared with the chip. The download itself still ends with XFER_OK, so
// a caller must ask for the status afterwards to learn of a difference: code 138 and address 2,
// where 9 was sent against a stored 3.
TEST_F(Transfers, VerifyDownloadMarksTheFirstDifference) {
    Connect(MODEL_VIREO);
    emulator->Chip(0).Fill(0, {1, 2, 3, 4});
    prot.SetTransferKind(19);
    EXPECT_EQ(Download(0, {1, 2, 9, 4}, false), XFER_OK);
    EXPECT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 2);
    EXPECT_EQ(prot.Status().socketCodes[0], 138);
    EXPECT_EQ(prot.Status().socketValues[0], 2u);
}

// When the programmer stops answering, both directions wait at least 60 seconds on the test's
// clock before they give up with the fatal message. Upload then returns 0 and the Download helper
// -1.
TEST_F(Transfers, SilenceEndsInTheLinkFailureMessage) {
    Connect(MODEL_VIREO);
    emulator->Faults().abortAfterBlocks = 2;
    std::vector<uint8_t> back(4096);
    int result = -1;
    uint64_t before = clock.NowMs();
    EXPECT_EQ(prot.Upload(0, 4096, back.data(), nullptr, result, false, false), 0);
    EXPECT_GE(clock.NowMs() - before, 60000u);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));

    Connect(MODEL_VIREO);
    ui.boxes.clear();
    emulator->Faults().abortAfterBlocks = 1;
    before = clock.NowMs();
    EXPECT_EQ(Download(0, TestPattern(1024, 8), false), -1);
    EXPECT_GE(clock.NowMs() - before, 60000u);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));
}

// In demo mode an upload makes up its data as 0 to 255 repeated, so byte 599 is 599 - 512 = 87.
// Neither direction sends a command line or a block.
TEST_F(Transfers, DemoTransfersFillTheWholeCountWithoutIo) {
    Connect(MODEL_VIREO);
    Shell().connectionMode = CONNECTION_DEMO;
    // The buffer starts as 0xEE throughout, so that a stretch the demo upload failed to fill would
    // differ from the counting pattern.
    std::vector<uint8_t> back(600, 0xEE);
    int result = -1;
    EXPECT_EQ(prot.Upload(0, 600, back.data(), nullptr, result, false, false), 1);
    for (size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i], static_cast<uint8_t>(i % 256)) << i;
    EXPECT_EQ(Download(0, TestPattern(600, 1), false), XFER_OK);
    EXPECT_TRUE(emulator->Lines().empty());
    EXPECT_TRUE(transport->blocks.empty());
}

// These tests take the programmer's replies from a prepared list, which allows answers that are
// cut short or malformed.
class ScriptedTransfers : public ScriptedFixture {};

// A short upload's reply repeats the count and the address in twelve characters before the data.
// If the reader went on with only part of them, the rest would be taken as data. The checksum
// covers both: 0x12 + 0x41 + 0x42 = 0x95.
TEST_F(ScriptedTransfers, ShortEchoIsReadUntilAllTwelveCharactersArrived) {
    script->trickle = 5;
    // echo of count 2 and address 0x10: 00 00 02 00 00 10 sums to 0x12; data 0x41 0x42
    script->replies.push_back("=000002000010AB"
                              "95\r\n");
    uint8_t back[2] = {};
    int result = -1;
    EXPECT_EQ(prot.Upload(0x10, 2, back, nullptr, result, true, false), 1);
    EXPECT_EQ(result, XFER_OK);
    EXPECT_EQ(back[0], 'A');
    EXPECT_EQ(back[1], 'B');
}

// Letters that are no digits, a single digit and no digits at all must each count as a wrong
// checksum, not as zero or as a partly read number. The extended reply has no echo, so the data AB
// directly follows the equals sign.
TEST_F(ScriptedTransfers, UploadChecksumThatIsNotHexadecimalIsAMismatch) {
    const char* endings[] = {"ZZ\r\n", "8\r\n", "\r\n"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        ui.boxes.clear();
        script->replies.push_back(std::string("=AB") + ending);
        uint8_t back[2] = {};
        int result = -1;
        EXPECT_EQ(prot.Upload(0, 2, back, nullptr, result, false, false), 0);
        EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "FXR000400000002"
                                                                                   "00000000")}));
    }
}

// A program failure must name its address. A bare "NP" is an incomplete reply, so EndDownload
// returns 0 with a message, whereas "NP00001234" in the next test gives result 1.
TEST_F(ScriptedTransfers, ExtendedProgramFailureWithoutAddressIsInvalid) {
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0, 1, result, false), 1);
    const uint8_t byte = 1;
    EXPECT_EQ(prot.SendData(&byte, 1, nullptr, result, false), 1);
    script->replies.push_back("NP\r\n");
    EXPECT_EQ(prot.EndDownload(result, false), 0);
    EXPECT_EQ(result, XFER_INVALID);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "End FXP")}));
}

// All of these replies are complete, so EndDownload returns 1 and the letter decides the result.
// The rounds share one connection: each reply must be consumed entirely, or its remains would
// disturb the next download.
TEST_F(ScriptedTransfers, ExtendedReplyLettersGiveTheirResults) {
    const struct {
        const char* reply;
        int result;
    } cases[] = {{"Y\r\n", 0},  {"ND\r\n", 7}, {"NI\r\n", 3},  {"NJ\r\n", 8},        {"NM\r\n", 10},
                 {"NT\r\n", 5}, {"NW\r\n", 9}, {"NX\r\n", 14}, {"NP00001234\r\n", 1}};
    for (const auto& c : cases) {
        int result = -1;
        ASSERT_EQ(prot.StartDownload(0, 1, result, false), 1);
        const uint8_t byte = 1;
        prot.SendData(&byte, 1, nullptr, result, false);
        // The reply is queued after the data has gone out, because one that is already waiting
        // during SendData could be taken for an early reply.
        script->replies.push_back(c.reply);
        EXPECT_EQ(prot.EndDownload(result, false), 1) << c.reply;
        EXPECT_EQ(result, c.result) << c.reply;
    }
}

} // namespace
