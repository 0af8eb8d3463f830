// Demo mode: every command answers its fixed values and nothing reaches the programmer.

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "platform/TextUtil.h"

#include <functional>

namespace {

// The connection is made first and demo mode switched on after it, so an emulator is attached that
// would record a command if one went out. The tests rely on this: an empty list of lines then
// means that nothing was sent.
class Demo : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        Connect(MODEL_HALCYON90);
        Shell().connectionMode = CONNECTION_DEMO;
    }
};

// Each row calls one command and prints what it left behind. Most output variables start with a
// value the demo answer does not use, so a 0 can only come from the command, and a value that
// comes back as it went in shows that the command left it alone.
TEST_F(Demo, CommandsAnswerTheirDemoValues) {
    const struct {
        const char* name;
        std::function<std::string(CHostProt&)> run;
        // Results are compared as text, so commands with different types and numbers of outputs
        // fit one table. The format decides the base: 9999 and 4321 are hexadecimal, 475 is
        // decimal.
        const char* outputs;
    } cases[] = {
        {"D",
         [](CHostProt& p) {
             std::string t = "x";
             return p.GetIdent(t) ? t : "fail";
         },
         "Vireo"},
        {"V",
         [](CHostProt& p) {
             uint16_t v = 0;
             p.GetFirmwareVersion(v);
             return Format("%X", v);
         },
         "9999"},
        {"Y",
         [](CHostProt& p) {
             uint16_t v = 0;
             p.SendHostVersion(1, v);
             return Format("%X", v);
         },
         "9999"},
        {"HG",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.QueryHG(v);
             return Format("%u", v);
         },
         "0"},
        {"HW",
         [](CHostProt& p) {
             uint16_t v = 5;
             p.QueryHW(v);
             return Format("%u", v);
         },
         "0"},
        {"HMM",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetMountCheck(0, v);
             return Format("%u", v);
         },
         "1"},
        {"HMB",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetBlankCheck(0, v);
             return Format("%u", v);
         },
         "1"},
        {"HMD",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetVerifyCheck(0, v);
             return Format("%u", v);
         },
         "1"},
        {"HMR",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetReverseCheck(0, v);
             return Format("%u", v);
         },
         "3"},
        {"HMI",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetIdCheck(0, v);
             return Format("%u", v);
         },
         "3"},
        {"QHMR",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.QueryReverseCheck(v);
             return Format("%u", v);
         },
         "3"},
        {"HMA",
         [](CHostProt& p) {
             uint16_t v = 5;
             p.SetAccessTime(9, v);
             return Format("%u", v);
         },
         "0"},
        {"HMP",
         [](CHostProt& p) {
             uint16_t v = 5;
             p.SetPowerUpDelay(9, v);
             return Format("%u", v);
         },
         "0"},
        {"HMV",
         [](CHostProt& p) {
             // The arguments 1 and 2 do not turn up in the answer; the query below gives the same
             // three values, whatever was set.
             uint32_t a = 0, b = 0, c = 0;
             p.SetVerifyVoltages(1, 2, a, b, c);
             return Format("%u,%u,%u", a, b, c);
         },
         "475,525,500"},
        {"QHMV",
         [](CHostProt& p) {
             uint32_t a = 0, b = 0, c = 0;
             p.QueryVerifyVoltages(a, b, c);
             return Format("%u,%u,%u", a, b, c);
         },
         "475,525,500"},
        {"HMU",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetJtagVoltage(9, v);
             return Format("%u", v);
         },
         "500"},
        {"HMH",
         [](CHostProt& p) {
             uint32_t v = 5;
             p.SetHardwareAddress(9, v);
             return Format("%u", v);
         },
         "0"},
        {"HMW",
         [](CHostProt& p) {
             uint32_t a = 5, b = 5;
             p.SetChecksumWidth(1, 2, a, b);
             return Format("%u,%u", a, b);
         },
         "0,8"},
        {"QHMW",
         [](CHostProt& p) {
             uint32_t a = 5, b = 5;
             p.QueryChecksumWidth(a, b);
             return Format("%u,%u", a, b);
         },
         "0,8"},
        {"HMC",
         [](CHostProt& p) {
             // Demo mode leaves both variables alone here, and the 3 shows up in neither. The
             // query below does overwrite them.
             uint32_t m = 5, v = 6;
             p.SetMasterChecksum(3, m, v);
             return Format("%u,%u", m, v);
         },
         "5,6"},
        {"QHMC",
         [](CHostProt& p) {
             uint32_t m = 5, v = 6;
             p.QueryMasterChecksum(m, v);
             return Format("%u,%X", m, v);
         },
         "0,4321"},
        {"HMF",
         [](CHostProt& p) {
             // Setting keeps the caller's range of 5 and 6, and the query that follows does not
             // return it but the fixed range 0 to FFFFF.
             uint32_t a = 5, b = 6;
             p.SetAddressRange(a, b);
             return Format("%u,%u", a, b);
         },
         "5,6"},
        {"QHMF",
         [](CHostProt& p) {
             uint32_t a = 5, b = 6;
             p.QueryAddressRange(a, b);
             return Format("%X,%X", a, b);
         },
         "0,FFFFF"},
        {"QHML",
         [](CHostProt& p) {
             // No demo value is filled in, so the 7 stays. A caller has to set the variable before
             // the call.
             int on = 7;
             p.QuerySpecialAuto(1, on);
             return Format("%d", on);
         },
         "7"},
        {"G", [](CHostProt& p) { return Format("%X", p.GetBufferSize()); }, "1000000"},
        {"HXS",
         [](CHostProt& p) {
             SpecialBlock a{4};
             p.SendSpecialHXS(nullptr, {1}, a);
             return Format("%zu", a.size());
         },
         "1"},
        {"HU0001",
         [](CHostProt& p) {
             // Both numbers go into the status record at the socket index given, so they can be
             // read back without a programmer.
             p.SetSocketResult(2, 0x86, 0x55);
             return Format("%X,%X", p.Status().socketCodes[2], p.Status().socketValues[2]);
         },
         "86,55"},
        {"HU0000",
         [](CHostProt& p) {
             p.SetSocketCode(4, 0x87);
             return Format("%X", p.Status().socketCodes[4]);
         },
         "87"},
        {"HD",
         [](CHostProt& p) {
             p.SetTransferKind(48);
             return Format("%d", p.GetTransferKind());
         },
         "48"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(prot), c.outputs) << c.name;
    // Checked once for the whole table, since prot and the emulator are shared by its rows; a
    // failure here does not name the command.
    EXPECT_TRUE(emulator->Lines().empty());
    EXPECT_TRUE(ui.Errors().empty());
}

// Three commands that treat the old status code differently. The code is set to 9 before
// GetStatus, which keeps it, and set again before GetStepStatus, because ClearStatus has put it to
// 0 in between and the last check would otherwise prove nothing.
TEST_F(Demo, StatusCommandsFillTheDemoStatus) {
    prot.Status().statusCode = 9;
    EXPECT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 9); // "HL" keeps the record
    EXPECT_EQ(prot.ClearStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 0);
    EXPECT_EQ(prot.Status().deviceCode, 0x99A9);
    EXPECT_EQ(prot.Status().header3, 1);
    EXPECT_EQ(prot.Status().socketValues[0], 0x12345678u);
    EXPECT_EQ(prot.Status().masterValues[0], 0x12345678u);
    prot.Status().statusCode = 9;
    EXPECT_EQ(prot.GetStepStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 0);
    EXPECT_TRUE(emulator->Lines().empty());
}

TEST_F(Demo, LongOperationsPresetTheStatusAndSimulateProgress) {
    const struct {
        const char* name;
        std::function<int(CHostProt&, COperationReport*)> run;
        int status;
        // How many sockets get code 3, counted from index 0: 1 for F and the names starting with
        // X, 16 for the others.
        int sockets;
    } cases[] = {
        {"XA", [](CHostProt& p, COperationReport* r) { return p.RunChecksumXA(r); }, 6, 1},
        {"XB", [](CHostProt& p, COperationReport* r) { return p.RunBlankCheckXB(r); }, 5, 1},
        {"XE", [](CHostProt& p, COperationReport* r) { return p.RunEraseXE(r); }, 9, 1},
        {"F", [](CHostProt& p, COperationReport* r) { return p.RunIdentifyF(r, 1); }, 11, 1},
        {"XP", [](CHostProt& p, COperationReport* r) { return p.RunProgramXP(r); }, 1, 1},
        {"A", [](CHostProt& p, COperationReport* r) { return p.RunAutoTypeA(r); }, 11, 16},
        {"B", [](CHostProt& p, COperationReport* r) { return p.RunBlankCheckB(r); }, 5, 16},
        {"C", [](CHostProt& p, COperationReport* r) { return p.RunChecksumC(r); }, 6, 16},
        {"E", [](CHostProt& p, COperationReport* r) { return p.RunEraseE(r); }, 9, 16},
        {"R", [](CHostProt& p, COperationReport* r) { return p.RunReadR(r); }, 9, 16},
        {"V", [](CHostProt& p, COperationReport* r) { return p.RunVerifyV(r); }, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is wiped so that codes left by a 16-socket operation cannot pass for those of
        // the next row.
        prot.Status() = HostStatusRecord();
        CHeadlessReport report;
        EXPECT_EQ(c.run(prot, &report), 1);
        EXPECT_EQ(prot.Status().statusCode, c.status);
        EXPECT_EQ(prot.Status().socketCodes[c.sockets - 1], 3);
        // The check above looks at the last socket that must be filled, this one at its neighbour,
        // wrapping round. With 1 socket it is index 1, which must still be 0; with 16 it is 16 %
        // 16 = 0, the first socket, which must hold 3.
        EXPECT_EQ(prot.Status().socketCodes[c.sockets % 16], c.sockets == 16 ? 3 : 0);
        EXPECT_EQ(report.logIds, (std::vector<uint32_t>{IDS_STEP_SIMULATED}));
        EXPECT_EQ(report.progress, (std::vector<int>{50, 100}));
    }
    // The record still comes from the last row, V, which fills the socket codes but leaves this
    // value at 0. The checksum then writes the last socket's value, and its null argument shows
    // that a run needs no report object.
    EXPECT_EQ(prot.Status().socketValues[0], 0u);
    prot.RunChecksumC(nullptr);
    EXPECT_EQ(prot.Status().socketValues[15], 0x87654321u);
    prot.RunIdentifyF(nullptr, 0);
    EXPECT_EQ(prot.Status().deviceCode, 0xC013);
    EXPECT_TRUE(emulator->Lines().empty());
}

} // namespace
