// The status line and the socket report built from it, for one and for sixteen sockets.

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

namespace {

// Answers the two questions about the device that change how a socket's value is written. The test
// sets the fields before each run, and the protocol asks through the pointer given to SetOwner.
class DeviceKind : public IHostProtOwner {
public:
    bool IsFuseDevice() const override { return fuse; }
    bool IsJedecDevice() const override { return jedec; }
    bool fuse = false;
    bool jedec = false;
};

class StatusReport : public LinkFixture {
protected:
    // Runs a blank check whose socket 0 result is forced, reads the status and reports it.
    void RunWithSocket(int status, int code, uint32_t value, bool fuse, bool jedec) {
        // An ASSERT in this helper returns from the helper alone. The calling test goes on with
        // its own checks, so one failed step can bring further failures after it.
        Connect(MODEL_VIREO);
        kind.fuse = fuse;
        kind.jedec = jedec;
        prot.SetOwner(&kind);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
        // Both faults are set before the run, so that the status read afterwards carries the
        // forced code and value instead of the result of the blank check.
        emulator->Faults().sockets[0] = {code, value};
        emulator->Faults().statusCode = status;
        ASSERT_EQ(prot.RunBlankCheckXB(nullptr), 1);
        ASSERT_EQ(prot.GetStatus(), 1);
        // The report is built as for a verify, whatever ran before. The operation therefore does
        // not explain the texts; the status code, the socket code and the kind of device do.
        prot.SetOperation(ROP_VERIFY);
        // Begins each case with an empty report, so that counts, texts and lamps of the case
        // before cannot make this one pass.
        report = CHeadlessReport();
        ASSERT_EQ(prot.BuildSocketReport(&report), 1);
    }

    DeviceKind kind;
    CHeadlessReport report;
};

// One row: the forced status, code and value, the kind of device, and what the report must then
// hold. Overall is 1 for a pass and 2 for a failure in this table; `good` and `bad` count devices
// and do not follow from it.
struct SocketCase {
    int status;
    int code;
    uint32_t value;
    bool fuse, jedec;
    const char* text;
    int colour, lamp, good, bad, overall;
};

TEST_F(StatusReport, EverySocketCodeOfOneSocket) {
    // Code 3 takes its text from the status: BLANK under 5, a checksum under 6, -OK- under 1.
    // Values are eight hex digits, but a JEDEC device gets decimal: 0x1234 is 4660, padded to
    // 004660 for codes 135 and 145 and unpadded for 134. A fuse device has no address after codes
    // 136 to 138 and a checksum of the low four digits. Codes 145, 147, 149, 151 and 200 fail
    // without counting as bad, and 139 does not even fail the whole.
    const SocketCase cases[] = {
        {5, 1, 0, false, false, "\n--", 0, 0, 0, 0, 1},
        {5, 2, 0, false, false, "\n-----", 0, 2, 0, 0, 1},
        {7, 2, 0, false, false, "\nEMPTY", 0, 2, 0, 0, 1},
        {5, 3, 0, false, false, "\nBLANK", 1, 1, 0, 0, 1},
        {6, 3, 0x1234ABCD, true, false, "\nC/S=\nABCD", 0, 1, 0, 0, 1},
        {6, 3, 0, false, false, "\nC/S=\n00000000", 1, 1, 0, 0, 1},
        {11, 3, 0, false, false, "KVX\nCODE\n=\n0042", 0, 1, 0, 0, 1},
        {1, 3, 0, false, false, "\n-OK-", 1, 1, 1, 0, 1},
        // Under an error of the whole programmer nothing was done, whatever the socket says.
        {146, 3, 0, false, false, "\n--", 0, 0, 0, 0, 2},
        {148, 3, 0, false, false, "\n--", 0, 0, 0, 0, 2},
        {5, 18, 0, false, false, "\nN/A", 0, 1, 0, 0, 1},
        {5, 132, 0, false, false, "\nID\nERROR", 2, 5, 0, 1, 2},
        {5, 133, 0, false, false, "MOUNT\nERROR", 2, 5, 0, 1, 2},
        {5, 134, 0x1234, false, false, "B/C\nFAIL\nAT\n00001234", 2, 3, 0, 1, 2},
        {5, 134, 0x1234, true, true, "B/C\nFAIL\nAT\n4660", 2, 3, 0, 1, 2},
        {5, 135, 0x1234, false, false, "PROG\nFAIL\nAT\n00001234", 2, 3, 0, 1, 2},
        {5, 135, 0x1234, true, true, "PROG\nFAIL\nAT\n004660", 2, 3, 0, 1, 2},
        {5, 136, 0x10, false, false, "VER+\nFAIL\nAT\n00000010", 2, 3, 0, 1, 2},
        {5, 136, 0x10, true, false, "VER+\nFAIL", 2, 3, 0, 1, 2},
        {5, 137, 0x10, false, false, "VER-\nFAIL\nAT\n00000010", 2, 3, 0, 1, 2},
        {5, 137, 0x10, true, false, "VER-\nFAIL", 2, 3, 0, 1, 2},
        {5, 138, 0x10, false, false, "VER\nFAIL\nAT\n00000010", 2, 3, 0, 1, 2},
        {5, 138, 0x10, true, true, "VER\nFAIL", 2, 3, 0, 1, 2},
        {5, 139, 0, false, false, "\nNOT\nNEEDED", 2, 3, 0, 0, 1},
        {5, 141, 0, false, false, "\nERASE\nFAIL", 2, 3, 0, 1, 2},
        {5, 142, 0, false, false, "DEVICE\nERROR", 2, 3, 0, 1, 2},
        {5, 143, 0, false, false, "SPECIAL\nERROR", 2, 3, 0, 1, 2},
        {5, 144, 0, false, false, "RESET\nPOL.\nERROR", 2, 3, 0, 1, 2},
        {5, 145, 0x1234, false, false, "ADAPT\nERROR\nAT\n00001234", 2, 5, 0, 0, 2},
        {5, 145, 0x1234, true, true, "ADAPT\nERROR\nAT\n004660", 2, 5, 0, 0, 2},
        {5, 147, 12, false, false, "Continuity Error\non pin number 12", 2, 3, 0, 0, 2},
        {5, 149, 0, false, false, "DATA\nERROR", 2, 7, 0, 0, 2},
        {5, 150, 0, false, false, "DEVICE\nWAS\nLOCKED", 2, 3, 0, 1, 2},
        {5, 151, 0, false, false, "SECTOR\nDATA\nERROR", 2, 7, 0, 0, 2},
        {5, 152, 0, false, false, "CKSUM\nERROR", 2, 7, 0, 1, 2},
        {5, 153, 0, false, false, "PARITY\nERROR", 2, 3, 0, 1, 2},
        {5, 154, 0, false, false, "VER\nFAIL", 2, 3, 0, 1, 2},
        {5, 154, 0, true, false, "VER\nFAIL", 2, 3, 0, 1, 2},
        {5, 200, 0, false, false, "??????", 2, 3, 0, 0, 2},
    };
    for (const SocketCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " status " << c.status
                                        << (c.fuse ? " fuse" : "") << (c.jedec ? " jedec" : ""));
        RunWithSocket(c.status, c.code, c.value, c.fuse, c.jedec);
        EXPECT_EQ(report.sockets[0].text, c.text);
        EXPECT_EQ(report.sockets[0].colour, c.colour);
        EXPECT_EQ(report.sockets[0].lamp, c.lamp);
        EXPECT_EQ(report.good, c.good);
        EXPECT_EQ(report.bad, c.bad);
        EXPECT_EQ(report.overall, c.overall);
    }
}

// Code 0 must not touch the socket at all. The two flags tell that apart from a text set to
// nothing or a lamp set to 0.
TEST_F(StatusReport, NothingToReportLeavesTheSocketAlone) {
    RunWithSocket(5, 0, 0, false, false);
    EXPECT_FALSE(report.sockets[0].textSet);
    EXPECT_FALSE(report.sockets[0].lampSet);
}

TEST_F(StatusReport, SixteenSocketsOfAGangProgrammer) {
    Connect(MODEL_HALCYON40);
    ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    // The codes are mixed so that passes, empty sockets, bad devices and errors of other kinds
    // meet in one report, and each socket must still get its own text, lamp and colour.
    const int codes[16] = {3,   2,   134, 135, 138, 139, 141, 142,
                           145, 147, 149, 150, 151, 152, 153, 200};
    // Each socket has its own value, so a text built from the wrong socket would show: socket 2
    // gives 00000102, and socket 9 gives pin 265, which is 0x109 in decimal.
    for (int s = 0; s < 16; ++s)
        emulator->Faults().sockets[s] = {codes[s], static_cast<uint32_t>(0x100 + s)};
    ASSERT_EQ(prot.RunProgramStepY(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    prot.SetOperation(ROP_PROGRAM);
    CHeadlessReport gang;
    ASSERT_EQ(prot.BuildSocketReport(&gang), 1);
    const char* texts[16] = {"\n-OK-",
                             "\n-----",
                             "B/C\nFAIL\nAT\n00000102",
                             "PROG\nFAIL\nAT\n00000103",
                             "VER\nFAIL\nAT\n00000104",
                             "\nNOT\nNEEDED",
                             "\nERASE\nFAIL",
                             "DEVICE\nERROR",
                             "ADAPT\nERROR\nAT\n00000108",
                             "Continuity Error\non pin number 265",
                             "DATA\nERROR",
                             "DEVICE\nWAS\nLOCKED",
                             "SECTOR\nDATA\nERROR",
                             "CKSUM\nERROR",
                             "PARITY\nERROR",
                             "??????"};
    const int lamps[16] = {1, 2, 3, 3, 3, 3, 3, 3, 5, 3, 7, 3, 7, 7, 3, 3};
    const int colours[16] = {1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(gang.sockets[s].text, texts[s]) << s;
        EXPECT_EQ(gang.sockets[s].lamp, lamps[s]) << s;
        EXPECT_EQ(gang.sockets[s].colour, colours[s]) << s;
    }
    // Socket 0 alone has code 3. Code 2 is neither good nor bad.
    EXPECT_EQ(gang.good, 1);
    // The bad ones are codes 134, 135, 138, 141, 142, 150, 152 and 153. Codes 139, 145, 147, 149,
    // 151 and 200 light a lamp without being counted.
    EXPECT_EQ(gang.bad, 8);
    EXPECT_EQ(gang.overall, 2);
    EXPECT_EQ(gang.statusId, IDS_STATUS_REJECT_AND_LABEL);
}

// The record is filled by hand, without a run, so that just the model, the operation and one
// socket code decide. The same code gives another line on another model: 135 after programming is
// 1185 on one and 1189 on the other. An id of 0 means that no such line was chosen.
TEST_F(StatusReport, ProgramAndBlankCheckStatusLines) {
    const struct {
        int model;
        int operation;
        int code;
        uint32_t statusId;
    } cases[] = {
        {MODEL_VIREO, ROP_PROGRAM, 3, 1184},
        {MODEL_VIREO, ROP_PROGRAM, 135, 1185},
        {MODEL_HALCYON20, ROP_PROGRAM, 3, 1188},
        {MODEL_HALCYON20, ROP_PROGRAM, 135, 1189},
        {MODEL_HALCYON20, ROP_BLANK_CHECK, 134, 1191},
        {MODEL_VIREO, ROP_BLANK_CHECK, 134, 0},
        {MODEL_HALCYON20, ROP_VERIFY, 138, 0},
        // A socket that fails without counting as a bad device is no device to label either.
        {MODEL_VIREO, ROP_PROGRAM, 147, 1185},
        {MODEL_HALCYON20, ROP_PROGRAM, 145, 1189},
        {MODEL_HALCYON20, ROP_PROGRAM, 150, 1189},
        {MODEL_HALCYON20, ROP_PROGRAM, 139, 0},
    };
    for (const auto& c : cases) {
        Connect(c.model);
        // A new record clears what the last case left; then one socket gets a code and the rest
        // stay as the record starts out.
        prot.Status() = HostStatusRecord();
        prot.Status().statusCode = 1;
        prot.Status().socketCodes[0] = c.code;
        prot.SetOperation(c.operation);
        CHeadlessReport r;
        ASSERT_EQ(prot.BuildSocketReport(&r), 1);
        EXPECT_EQ(r.statusId, c.statusId) << c.model << " " << c.operation << " " << c.code;
    }
}

// A socket that differs from its master is coloured 2 in both operations. A plain checksum treats
// it as information, with lamp 1, overall 3 and the masters shown. A checksum verify treats it as
// a failure, with lamp 3, overall 2 and no masters.
TEST_F(StatusReport, ChecksumAgainstTheMasters) {
    for (int operation : {ROP_CHECKSUM, ROP_CHECKSUM_VERIFY}) {
        Connect(MODEL_HALCYON60);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
        // The empty socket gets lamp 2, the same as code 2 in the socket table, and not the lamp
        // of a mismatch.
        emulator->Chip(1).present = false;
        emulator->Chip(3).Fill(0x10, {0x00}); // socket 3 differs from master 3
        ASSERT_EQ(prot.RunChecksumC(nullptr), 1);
        ASSERT_EQ(prot.GetStatus(), 1);
        prot.SetOperation(operation);
        CHeadlessReport r;
        ASSERT_EQ(prot.BuildSocketReport(&r), 1);
        EXPECT_EQ(prot.GetMasterMismatch(), 1);
        EXPECT_EQ(r.sockets[0].colour, 1);
        EXPECT_EQ(r.sockets[0].lamp, 1);
        EXPECT_EQ(r.sockets[1].lamp, 2);
        EXPECT_EQ(r.sockets[3].colour, 2);
        // 0x07F7FF01 is 0xFF less than 0x07F80000, the byte sum of 0x80000 bytes of 0xFF: the
        // difference that one byte changed from 0xFF to 0x00 makes.
        EXPECT_EQ(r.sockets[3].text, "\nC/S=\n07F7FF01");
        if (operation == ROP_CHECKSUM_VERIFY) {
            EXPECT_EQ(r.sockets[3].lamp, 3);
            EXPECT_EQ(r.overall, 2);
            EXPECT_FALSE(r.mastersShown);
        } else {
            EXPECT_EQ(r.sockets[3].lamp, 1);
            EXPECT_EQ(r.overall, 3);
            EXPECT_TRUE(r.mastersShown);
        }
        // Without a report the record is only judged.
        EXPECT_EQ(prot.BuildSocketReport(nullptr), 1);
        // The call without a report has put the mismatch back to 0, so the mismatch has to be read
        // before that call, as above.
        EXPECT_EQ(prot.GetMasterMismatch(), 0);
    }
}

// The ids are written as numbers, so a renumbered string table would show here. Status 148 needs
// header3 as well: 1 gives 164 and 2 gives 170. 0x80 and 150 share the message 173.
TEST_F(StatusReport, ProgrammerErrorsShowTheirMessages) {
    const struct {
        int status;
        int header3;
        uint32_t message;
    } cases[] = {
        {140, 1, 160}, {141, 1, 161}, {142, 1, 166}, {143, 1, 162},  {144, 1, 163}, {145, 1, 167},
        {146, 1, 165}, {147, 1, 169}, {148, 1, 164}, {148, 2, 170},  {149, 1, 168}, {151, 1, 429},
        {152, 1, 430}, {153, 1, 431}, {154, 1, 172}, {155, 1, 432},  {156, 1, 195}, {164, 1, 154},
        {166, 1, 190}, {167, 1, 191}, {168, 1, 192}, {169, 1, 202},  {170, 1, 210}, {172, 1, 218},
        {173, 1, 219}, {174, 1, 231}, {175, 1, 233}, {0x80, 1, 173}, {150, 1, 173},
    };
    Connect(MODEL_HALCYON20);
    for (const auto& c : cases) {
        // Connected once for the whole table, so the record is renewed for each row to keep the
        // last status and header3 out of it.
        prot.Status() = HostStatusRecord();
        prot.Status().statusCode = c.status;
        prot.Status().header3 = c.header3;
        prot.SetOperation(ROP_PROGRAM);
        CHeadlessReport r;
        // 0 says that the status was an error and has been reported; 1, as for status 7 at the
        // end, says that there was none. A null report is accepted in that case.
        EXPECT_EQ(prot.ReportStatusError(&r), 0);
        EXPECT_EQ(r.statusId, c.message) << c.status;
        EXPECT_EQ(r.status, LoadString(c.message));
        CHeadlessReport built;
        prot.BuildSocketReport(&built);
        EXPECT_EQ(built.overall, 2) << c.status;
        // The socket report has to lead to the same message as the direct call, so the two ways of
        // reporting cannot drift apart.
        EXPECT_EQ(built.statusId, c.message) << c.status;
    }
    prot.Status().statusCode = 7;
    EXPECT_EQ(prot.ReportStatusError(nullptr), 1);
}

// Here status 148 comes out of a real run with each chip taken away, where the table above sets it
// by hand.
TEST_F(StatusReport, EmptySocketsReportedByTheProgrammer) {
    Connect(MODEL_HALCYON20);
    ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    for (int s = 0; s < emulator->GetSocketCount(); ++s)
        emulator->Chip(s).present = false;
    ASSERT_EQ(prot.RunBlankCheckB(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 148);
    prot.SetOperation(ROP_BLANK_CHECK);
    CHeadlessReport r;
    prot.BuildSocketReport(&r);
    EXPECT_EQ(r.status, LoadString(IDS_ALL_SOCKETS_EMPTY));
    // Under the same status 148 a socket with code 3 is shown as "--", but one found empty keeps
    // its "-----".
    EXPECT_EQ(r.sockets[7].text, "\n-----");
}

TEST_F(StatusReport, StatusLineParsedWholeOrNotAtAll) {
    Connect(MODEL_VIREO);
    // Marks that a refused line must leave alone and a good line must replace.
    prot.Status().header1 = 0x11;
    prot.Status().socketCodes[3] = 0x22;
    std::string line = "Y" + std::string(240, '0');
    line.replace(1, 2, "AB");
    // 100 characters of the 241 are too few. The parse has to refuse the line before it stores a
    // field, even though header1, at position 1, is within the part that came.
    EXPECT_EQ(prot.ParseStatus(line.substr(0, 100)), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "H?")}));
    // -1 marks the record as having no valid status, which is why BuildSocketReport returns 0
    // below.
    EXPECT_EQ(prot.Status().statusCode, -1);
    EXPECT_EQ(prot.Status().header1, 0x11);
    EXPECT_EQ(prot.Status().socketCodes[3], 0x22);
    EXPECT_EQ(prot.BuildSocketReport(nullptr), 0);

    // Two hex digits at 15 are the status, at 17 the code of socket 0; eight digits at 177 are the
    // first master value, highest digit first. The line end added in the call is accepted.
    line.replace(15, 2, "05");
    line.replace(17, 2, "03");
    line.replace(177, 8, "CAFEF00D");
    EXPECT_EQ(prot.ParseStatus(line + "\r\n"), 1);
    EXPECT_EQ(prot.Status().header1, 0xAB);
    EXPECT_EQ(prot.Status().statusCode, 5);
    EXPECT_EQ(prot.Status().socketCodes[0], 3);
    // The mark 0x22 has gone: a good line replaces the whole record, including fields that are
    // zero in it.
    EXPECT_EQ(prot.Status().socketCodes[3], 0);
    EXPECT_EQ(prot.Status().masterValues[0], 0xCAFEF00Du);
}

TEST_F(StatusReport, StatusRefusals) {
    Connect(MODEL_VIREO);
    const struct {
        const char* line;
        std::string error;
    } cases[] = {{"NC", LoadString(IDS_CONTROL_DISCONTINUITY)},
                 {"NT", LoadString(IDS_NO_TYPE_SELECTED)},
                 {"NQ", LoadString(IDS_COMMS_FAILURE_IN) + "H?"},
                 {"Q", LoadString(IDS_COMMS_FAILURE_IN) + "H?"}};
    for (const auto& c : cases) {
        ui.boxes.clear();
        // Set to a valid status first, so that -1 afterwards shows that the refusal itself
        // withdrew it. An old result must not be reported as that of the refused request.
        prot.Status().statusCode = 5;
        EXPECT_EQ(prot.ParseStatus(c.line), 0);
        EXPECT_EQ(prot.Status().statusCode, -1);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{c.error});
    }
}

// The wiped record between saving and restoring stands for the status of another operation that
// overwrites the first. Restoring must bring back the socket codes too, not just the status code.
TEST_F(StatusReport, SaveAndRestoreKeepAVerifyAcrossAReadBack) {
    Connect(MODEL_VIREO);
    prot.Status().statusCode = 2;
    prot.Status().socketCodes[0] = 138;
    prot.SaveStatus();
    prot.Status() = HostStatusRecord();
    prot.RestoreStatus();
    EXPECT_EQ(prot.Status().socketCodes[0], 138);
}

} // namespace
