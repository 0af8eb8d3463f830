// Every command of the host command set, end to end through the port object against the
// emulated programmer: the line that goes out, the reply taken in, the refusals.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "platform/TextUtil.h"

#include <functional>

namespace {

// One row of the command table. The test connects to the model, lets run issue the command, then
// compares the last line received with line and the returned text with outputs. Where outputs is
// empty, run returns an empty text and the row checks just the result and the line.
struct CommandCase {
    const char* name;
    int model;
    // Runs the command; returns its outputs as text, ok gets the method's result.
    std::function<std::string(CHostProt&, int& ok)> run;
    const char* line;    // the command line the programmer received
    const char* outputs; // what the method handed back
};

// Gives upper-case digits with no prefix and no padding, so 0x0312 reads "312" and zero reads "0".
// The numbers inside command lines are padded, which is why "Y0105" and "312" can stand in the
// same row.
std::string Hex(uint32_t v) { return Format("%X", v); }

const std::vector<CommandCase>& Commands() {
    // Built on the first call and kept, so the reference handed out stays valid for the rest of
    // the run.
    static const std::vector<CommandCase> cases = {
        {"D", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             std::string t;
             ok = p.GetIdent(t);
             return t;
         },
         "D", "Vireo"},
        {"V", MODEL_GARNET,
         [](CHostProt& p, int& ok) {
             uint16_t v = 0;
             ok = p.GetFirmwareVersion(v);
             return Hex(v);
         },
         "V", "312"},
        {"Y", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             uint16_t v = 0;
             // The host's version goes out as four digits, 0x105 as 0105, and the programmer's own
             // version comes back in v.
             ok = p.SendHostVersion(0x105, v);
             return Hex(v);
         },
         "Y0105", "312"},
        {"HI", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.ReturnToIdle();
             return std::string();
         },
         "HI", ""},
        {"HT", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The line has room for four digits, so only the low 16 bits are sent: 0x1C013 goes
             // out as C013 and its leading 1 is dropped.
             ok = p.SetDeviceType(0x1C013);
             return std::string();
         },
         "HTC013", ""},
        {"T", MODEL_GARNET_B,
         [](CHostProt& p, int& ok) {
             ok = p.SendTypeCode(0x1234);
             return std::string();
         },
         "T1234", ""},
        {"A", MODEL_GARNET,
         [](CHostProt& p, int& ok) {
             // The line holds the address 0102, the byte count 04, the four data bytes and a
             // 16-bit sum over all of these: 01+02+04+11+22+33+44 is 0xB1, sent as 00B1.
             ok = p.SendParameter(0x0102, 0x11223344);
             return std::string();
         },
         "A0102041122334400B1", ""},
        {"J", MODEL_GARNET,
         [](CHostProt& p, int& ok) {
             ok = p.SendJ();
             return std::string();
         },
         "J", ""},
        {"HMK", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.SendHMK(0x55);
             return std::string();
         },
         "HMK0055", ""},
        {"HD", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The kind is given in decimal and sent in hex, 48 as 30. Reading it back through the
             // getter shows that the port object remembers the kind it has set.
             ok = p.SetTransferKind(48);
             return std::to_string(p.GetTransferKind());
         },
         "HD30", "48"},
        {"HXR", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.SetRecordLoading(1);
             return std::string();
         },
         "HXR000100", ""},
        {"HG", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The output starts at a value the reply does not hold, 9 against an expected 0, so a
             // method that leaves it untouched fails the row. Several rows below start their
             // outputs at 9 or 7 for the same reason.
             uint32_t v = 9;
             ok = p.QueryHG(v);
             return Hex(v);
         },
         "HG", "0"},
        {"HW", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint16_t v = 9;
             ok = p.QueryHW(v);
             return Hex(v);
         },
         "HW0000", "0"},
        {"HU0001", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // After HU0001 come the socket as two digits, the code as two and the value as eight:
             // 00, 86, 00001234. The method also has to store both in the status under that
             // socket, which is what the returned text reads.
             ok = p.SetSocketResult(0, 0x86, 0x1234);
             return Hex(p.Status().socketCodes[0]) + "," + Hex(p.Status().socketValues[0]);
         },
         "HU00010086"
         "00001234",
         "86,1234"},
        {"HU0000", MODEL_HALCYON90,
         [](CHostProt& p, int& ok) {
             // The form without a value: HU0000, then socket 05 and code 03. The code must land at
             // index 5 of the status, not at index 0.
             ok = p.SetSocketCode(5, 3);
             return Hex(p.Status().socketCodes[5]);
         },
         "HU00000503", "3"},
        {"HK", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // A checksum is set first so that ClearStatus has something to drop; the second 0 in
             // the outputs shows that it no longer counts as valid afterwards.
             p.SetChecksum(1);
             ok = p.ClearStatus();
             return Hex(p.Status().statusCode) + "," + std::to_string(p.IsChecksumValid());
         },
         "HK", "0,0"},
        {"HL", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // This method and GetStepStatus give back only success or failure, so the code is
             // read from the status they fill.
             ok = p.GetStatus();
             return Hex(p.Status().statusCode);
         },
         "HL", "0"},
        {"HN", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.GetStepStatus();
             return Hex(p.Status().statusCode);
         },
         "HN", "0"},
        {"HMM", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The switch goes out as two digits, and v takes the setting that comes back. The
             // blank, verify, reverse and ID checks below follow the same pattern.
             uint32_t v = 9;
             ok = p.SetMountCheck(1, v);
             return Hex(v);
         },
         "HMM01", "1"},
        {"HMB", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t v = 9;
             ok = p.SetBlankCheck(0, v);
             return Hex(v);
         },
         "HMB00", "0"},
        {"HMD", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t v = 9;
             ok = p.SetVerifyCheck(1, v);
             return Hex(v);
         },
         "HMD01", "1"},
        {"HMR", MODEL_HALCYON30,
         [](CHostProt& p, int& ok) {
             uint32_t v = 9;
             ok = p.SetReverseCheck(0, v);
             return Hex(v);
         },
         "HMR00", "0"},
        {"HMI", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t v = 9;
             ok = p.SetIdCheck(1, v);
             return Hex(v);
         },
         "HMI01", "1"},
        {"QHMR", MODEL_HALCYON30,
         [](CHostProt& p, int& ok) {
             uint32_t v = 9;
             ok = p.QueryReverseCheck(v);
             return Hex(v);
         },
         "QHMR", "3"},
        {"HMA", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint16_t v = 9;
             ok = p.SetAccessTime(0x120, v);
             return Hex(v);
         },
         "HMA0120", "120"},
        {"HMP", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // Decimal 50 is sent as 0032, and Hex shows the answer as 32, so the row's two
             // numbers are the same value.
             uint16_t v = 9;
             ok = p.SetPowerUpDelay(50, v);
             return Hex(v);
         },
         "HMP0032", "32"},
        {"HMV", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 0, b = 0, c = 0;
             // Both limits are sent as four hex digits, 450 as 01C2 and 550 as 0226. The third
             // value has no input of its own and comes only from the reply.
             ok = p.SetVerifyVoltages(450, 550, a, b, c);
             return Format("%u,%u,%u", a, b, c);
         },
         "HMV0001C20226", "450,550,500"},
        {"QHMV", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 0, b = 0, c = 0;
             ok = p.QueryVerifyVoltages(a, b, c);
             return Format("%u,%u,%u", a, b, c);
         },
         "QHMV", "475,525,500"},
        {"HMU", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t v = 0;
             // 330 is 0x14A, padded to 014A in the line and printed in decimal in the outputs.
             ok = p.SetJtagVoltage(330, v);
             return std::to_string(v);
         },
         "HMU014A", "330"},
        {"HMH", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t v = 0;
             ok = p.SetHardwareAddress(0x12345678, v);
             return Hex(v);
         },
         "HMH12345678", "12345678"},
        {"HMW", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 9, b = 9;
             // Each number takes two hex digits here, so 1 and 16 become 01 and 10.
             ok = p.SetChecksumWidth(1, 16, a, b);
             return Format("%u,%u", a, b);
         },
         "HMW0110", "1,16"},
        {"QHMW", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 9, b = 9;
             ok = p.QueryChecksumWidth(a, b);
             return Format("%u,%u", a, b);
         },
         "QHMW", "0,8"},
        {"HMC mode 3", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             // v is input and output at once. In mode 3 its value follows the mode as eight
             // digits, 0000CAFE; m starts at 0, so the 3 in the outputs must come from the call.
             uint32_t m = 0, v = 0xCAFE;
             ok = p.SetMasterChecksum(3, m, v);
             return Format("%u,%X", m, v);
         },
         "HMC00030000CAFE", "3,CAFE"},
        {"HMC mode 1", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             uint32_t m = 0, v = 0;
             // Outside mode 3 there is no value to send: the line for mode 1 ends after the mode,
             // and v is filled from the reply instead.
             ok = p.SetMasterChecksum(1, m, v);
             return Format("%u,%X", m, v);
         },
         "HMC0001", "1,7F80000"},
        {"QHMC", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             uint32_t m = 9, v = 9;
             ok = p.QueryMasterChecksum(m, v);
             return Format("%u,%X", m, v);
         },
         "QHMC", "0,7F80000"},
        {"HME", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             // The first argument takes two digits and the clear value eight, giving 01 and
             // 0000FFFF. SetBlankValue below lays out its line the same way.
             ok = p.SetBufferClearValue(1, 0xFFFF);
             return std::string();
         },
         "HME010000FFFF", ""},
        {"HMF", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 0x100, b = 0x1FF;
             // Both ends of the range are passed by reference: they are sent as eight digits each
             // and then hold the range after the call, which here is the one asked for.
             ok = p.SetAddressRange(a, b);
             return Format("%X,%X", a, b);
         },
         "HMF00000100000001FF", "100,1FF"},
        {"QHMF", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             uint32_t a = 9, b = 9;
             ok = p.QueryAddressRange(a, b);
             return Format("%X,%X", a, b);
         },
         "QHMF", "0,7FFFF"},
        {"HMN", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.SetBlankValue(0, 0xFF);
             return std::string();
         },
         "HMN00000000FF", ""},
        {"HMS", MODEL_HALCYON50,
         [](CHostProt& p, int& ok) {
             ok = p.SetMasterSplit(2);
             return std::string();
         },
         "HMS02", ""},
        {"HML", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The second argument is a switch, not a number: 5 goes out as 0001. The first one,
             // 2, keeps its value as 0002.
             ok = p.SetSpecialAuto(2, 5);
             return std::string();
         },
         "HML00020001", ""},
        {"QHML", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             int on = 7;
             ok = p.QuerySpecialAuto(2, on);
             return std::to_string(on);
         },
         "QHML0002", "0"},
        {"G", MODEL_HALCYON10,
         [](CHostProt& p, int& ok) {
             // GetBufferSize has no result of its own, so a size other than 0 counts as success.
             // The second call does not send another line, because the size is kept after the
             // first.
             ok = p.GetBufferSize() != 0;
             return Hex(p.GetBufferSize());
         },
         "G", "200000"},
        {"HXS", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             SpecialBlock a;
             // The block is sent as a count, its bytes and a 16-bit sum that includes the count:
             // 03+01+02+03 is 9, sent as 0009. The block that comes back is printed as its size
             // and its bytes.
             ok = p.SendSpecialHXS(nullptr, {1, 2, 3}, a);
             return Format("%zu:%d%d%d", a.size(), a[0], a[1], a[2]);
         },
         "HXS030102030009", "3:123"},
        {"HS", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             // Framed like HXS, with the count in the sum: 01+AA is AB, sent as 00AB. No block
             // comes back.
             ok = p.SendSpecialHS(nullptr, {0xAA});
             return std::string();
         },
         "HS01AA00AB", ""},
        {"S", MODEL_GARNET,
         [](CHostProt& p, int& ok) {
             // The same framing gives 01+01, sent as 0002. The outcome is not handed back but
             // stored as the code of socket 0.
             ok = p.SendSpecialS(nullptr, {0x01});
             return Hex(p.Status().socketCodes[0]);
         },
         "S01010002", "3"},
        {"FB", MODEL_GARNET_A,
         [](CHostProt& p, int& ok) {
             // The type code sends a T line of its own first. That does not disturb the row, since
             // the test looks only at the last line received.
             p.SendTypeCode(0x10);
             // The line turns the arguments round: the length comes first and the start second,
             // six digits each, so start 0 and length 0x100 become 000100 and 000000.
             ok = p.BlankCheckRange(nullptr, 0, 0x100);
             return Hex(p.Status().socketCodes[0]);
         },
         "FB000100000000", "3"},
        {"FC", MODEL_GARNET_A,
         [](CHostProt& p, int& ok) {
             p.SendTypeCode(0x10);
             // The sum is stored as the value of socket 0. Sixteen bytes of FF add up to 16 * 255
             // = 4080, which is the expected FF0.
             ok = p.ChecksumRange(nullptr, 0x10, 0x10);
             return Hex(p.Status().socketValues[0]);
         },
         "FC000010000010", "FF0"},
        {"HXA", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The null pointer runs the command without a progress report. Like most of the Run
             // rows that follow, this one has no arguments, so the bare command name is the whole
             // line.
             ok = p.RunChecksumXA(nullptr);
             return std::string();
         },
         "HXA", ""},
        {"HXB", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.RunBlankCheckXB(nullptr);
             return std::string();
         },
         "HXB", ""},
        {"HXE", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             ok = p.RunEraseXE(nullptr);
             return std::string();
         },
         "HXE", ""},
        {"HF", MODEL_VIREO,
         [](CHostProt& p, int& ok) {
             // The argument is padded to eight digits, 0x12 to 00000012.
             ok = p.RunIdentifyF(nullptr, 0x12);
             return std::string();
         },
         "HF00000012", ""},
        {"HXP", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunProgramXP(nullptr);
             return std::string();
         },
         "HXP", ""},
        {"HXK", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             // After 04 come the first two numbers as eight digits each, 00000000 and 000000FF;
             // after 0002 comes the last one as four, ABCD.
             ok = p.RunRamFillXK(nullptr, 0, 0xFF, 0xABCD);
             return std::string();
         },
         "HXK0400000000000000FF0002ABCD", ""},
        {"HXT", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunRamTestXT(nullptr, 1);
             return std::string();
         },
         "HXT0100", ""},
        {"HA", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunAutoTypeA(nullptr);
             return std::string();
         },
         "HA", ""},
        {"HB", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunBlankCheckB(nullptr);
             return std::string();
         },
         "HB", ""},
        {"HC", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunChecksumC(nullptr);
             return std::string();
         },
         "HC", ""},
        {"HE", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunEraseE(nullptr);
             return std::string();
         },
         "HE", ""},
        {"HR", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunReadR(nullptr);
             return std::string();
         },
         "HR", ""},
        {"HV", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunVerifyV(nullptr);
             return std::string();
         },
         "HV", ""},
        {"HY", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunProgramStepY(nullptr);
             return std::string();
         },
         "HY", ""},
        {"HZ", MODEL_HALCYON20,
         [](CHostProt& p, int& ok) {
             ok = p.RunProgramStepZ(nullptr);
             return std::string();
         },
         "HZ", ""},
    };
    return cases;
}

class CommandSet : public LinkFixture {};

// Runs the table row by row, each on a connection to its own model. The checks on a row do not
// stop the loop, so one run shows every row that fails, named by the trace.
TEST_F(CommandSet, EveryCommandSendsItsLineAndTakesItsReply) {
    for (const CommandCase& c : Commands()) {
        SCOPED_TRACE(c.name);
        Connect(c.model);
        // Starts as a failure, so a row passes only if its run stores a result of 1.
        int ok = 0;
        const std::string outputs = c.run(prot, ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(LastLine(), c.line);
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors()[0]);
        // Takes away the boxes a failing row may have left, so the next row is not blamed for
        // them.
        ui.boxes.clear();
    }
}

// The size is queried from the programmer on the first call and answered from memory on the
// second. Equal sizes alone would not show this, so the G lines received are counted too.
TEST_F(CommandSet, BufferSizeIsAskedOnceAndKept) {
    Connect(MODEL_HALCYON60);
    EXPECT_EQ(prot.GetBufferSize(), 0x200000u);
    EXPECT_EQ(prot.GetBufferSize(), 0x200000u);
    EXPECT_EQ(std::count(emulator->Lines().begin(), emulator->Lines().end(), "G"), 1);
}

// One refusal: the emulator answers commands that begin with prefix with letter instead of
// carrying them out. The method must then return 0 and show exactly one error, built from message
// and text.
struct RefusalCase {
    const char* name;
    int model;
    const char* prefix; // what the programmer refuses
    char letter;
    std::function<int(CHostProt&)> run;
    uint32_t message;
    const char* text; // appended to IDS_COMMS_FAILURE_IN
};

// Checks how each command translates a refusal letter for the user. Known letters have a message
// of their own, others fall back to the general failure, which names the command.
TEST_F(CommandSet, RefusalLettersShowTheirMessages) {
    // The commands with output arguments get a wrapper that throws the outputs away, since a
    // refusal is judged by the result and the message alone. Sharing it also keeps the rows below
    // short.
    auto hxs = [](CHostProt& p) {
        SpecialBlock a;
        return p.SendSpecialHXS(nullptr, {1}, a);
    };
    auto mc = [](CHostProt& p) {
        uint32_t m = 0, v = 0;
        return p.SetMasterChecksum(0, m, v);
    };
    auto qmc = [](CHostProt& p) {
        uint32_t m = 0, v = 0;
        return p.QueryMasterChecksum(m, v);
    };
    // The range is taken by reference, so it needs variables even though nobody looks at them
    // afterwards.
    auto mf = [](CHostProt& p) {
        uint32_t a = 0, b = 1;
        return p.SetAddressRange(a, b);
    };
    auto qmf = [](CHostProt& p) {
        uint32_t a = 0, b = 1;
        return p.QueryAddressRange(a, b);
    };
    // A letter has no fixed meaning across commands, so each pair needs its own row: M means that
    // all sockets are empty for HMC but too little RAM for QHMC, and T is an ordinary failure for
    // HXB. The general failure mostly quotes the line as sent, such as HT0042, but HN shows up as
    // H?.
    const RefusalCase cases[] = {
        {"HK C", MODEL_VIREO, "HK", 'C', [](CHostProt& p) { return p.ClearStatus(); },
         IDS_CONTROL_DISCONTINUITY, ""},
        {"HK T", MODEL_VIREO, "HK", 'T', [](CHostProt& p) { return p.ClearStatus(); },
         IDS_NO_TYPE_SELECTED, ""},
        {"HL T", MODEL_VIREO, "HL", 'T', [](CHostProt& p) { return p.GetStatus(); },
         IDS_NO_TYPE_SELECTED, ""},
        {"HN C", MODEL_HALCYON20, "HN", 'C', [](CHostProt& p) { return p.GetStepStatus(); },
         IDS_CONTROL_DISCONTINUITY, ""},
        {"HN X", MODEL_HALCYON20, "HN", 'X', [](CHostProt& p) { return p.GetStepStatus(); },
         IDS_COMMS_FAILURE_IN, "H?"},
        {"HXB C", MODEL_VIREO, "HXB", 'C', [](CHostProt& p) { return p.RunBlankCheckXB(nullptr); },
         IDS_CONTROL_DISCONTINUITY, ""},
        {"HXB T", MODEL_VIREO, "HXB", 'T', [](CHostProt& p) { return p.RunBlankCheckXB(nullptr); },
         IDS_COMMS_FAILURE_IN, "HXB"},
        {"HXS C", MODEL_VIREO, "HXS", 'C', hxs, IDS_CONTROL_DISCONTINUITY, ""},
        {"HXS D", MODEL_VIREO, "HXS", 'D', hxs, IDS_DEVICE_ERROR, ""},
        {"HXS I", MODEL_VIREO, "HXS", 'I', hxs, IDS_DEVICE_ABSENT, ""},
        {"HXS T", MODEL_VIREO, "HXS", 'T', hxs, IDS_TYPE_NOT_SET_PROG, ""},
        {"HXS V", MODEL_VIREO, "HXS", 'V', hxs, IDS_SPECIAL_NOT_VALID_FOR_TYPE, ""},
        {"HS V", MODEL_HALCYON20, "HS", 'V',
         [](CHostProt& p) { return p.SendSpecialHS(nullptr, {1}); }, IDS_SPECIAL_NOT_VALID_FOR_TYPE,
         ""},
        {"HT T", MODEL_VIREO, "HT", 'T', [](CHostProt& p) { return p.SetDeviceType(0x42); },
         IDS_TYPE_NOT_ACCEPTED, ""},
        {"HT I", MODEL_VIREO, "HT", 'I', [](CHostProt& p) { return p.SetDeviceType(0x42); },
         IDS_COMMS_FAILURE_IN, "HT0042"},
        {"T I", MODEL_GARNET, "T", 'I', [](CHostProt& p) { return p.SendTypeCode(0x42); },
         IDS_PROM_IN_SOCKET, ""},
        {"T T", MODEL_GARNET, "T", 'T', [](CHostProt& p) { return p.SendTypeCode(0x42); },
         IDS_TYPE_NOT_ACCEPTED, ""},
        {"HMC C", MODEL_HALCYON20, "HMC", 'C', mc, IDS_CONTROL_DISCONTINUITY, ""},
        {"HMC I", MODEL_HALCYON20, "HMC", 'I', mc, IDS_COPY_SOCKET_EMPTY, ""},
        {"HMC M", MODEL_HALCYON20, "HMC", 'M', mc, IDS_ALL_SOCKETS_EMPTY, ""},
        {"QHMC C", MODEL_HALCYON20, "QHMC", 'C', qmc, IDS_CONTROL_DISCONTINUITY, ""},
        {"QHMC I", MODEL_HALCYON20, "QHMC", 'I', qmc, IDS_COPY_SOCKET_EMPTY, ""},
        {"QHMC M", MODEL_HALCYON20, "QHMC", 'M', qmc, IDS_NOT_ENOUGH_RAM, ""},
        {"HME M", MODEL_HALCYON20, "HME", 'M',
         [](CHostProt& p) { return p.SetBufferClearValue(0, 0); }, IDS_ALL_SOCKETS_EMPTY, ""},
        {"HMN C", MODEL_HALCYON20, "HMN", 'C', [](CHostProt& p) { return p.SetBlankValue(0, 0); },
         IDS_CONTROL_DISCONTINUITY, ""},
        {"HMF D", MODEL_VIREO, "HMF", 'D', mf, IDS_INVALID_ADDRESSES, ""},
        {"QHMF C", MODEL_VIREO, "QHMF", 'C', qmf, IDS_CONTROL_DISCONTINUITY, ""},
        {"HMS M", MODEL_HALCYON20, "HMS", 'M', [](CHostProt& p) { return p.SetMasterSplit(1); },
         IDS_NOT_ENOUGH_RAM, ""},
        {"HMS C", MODEL_HALCYON20, "HMS", 'C', [](CHostProt& p) { return p.SetMasterSplit(1); },
         IDS_CONTROL_DISCONTINUITY, ""},
        {"V unknown", MODEL_VIREO, "V", 'C',
         [](CHostProt& p) {
             // Left without a value, because this row looks only at the result.
             uint16_t v;
             return p.GetFirmwareVersion(v);
         },
         IDS_COMMS_FAILURE_IN, "V"},
        {"HMB unknown", MODEL_VIREO, "HMB", 'M',
         [](CHostProt& p) {
             uint32_t v;
             return p.SetBlankCheck(1, v);
         },
         IDS_COMMS_FAILURE_IN, "HMB01"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.model);
        // Set after Connect, so the refusal meets the command under test and nothing that the
        // connection may exchange before it.
        emulator->Faults().refusePrefix = c.prefix;
        emulator->Faults().refuseLetter = c.letter;
        EXPECT_EQ(c.run(prot), 0);
        // Stops the test here when there is no error, because the next line reads the first one.
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_EQ(ui.Errors()[0], Msg(c.message, c.text));
        // The refusal is still set when the idle command goes out below. HI begins with none of
        // the prefixes in the table, so it has to be answered normally.
        ui.boxes.clear();
        // The programmer goes on answering after a refusal.
        EXPECT_EQ(prot.ReturnToIdle(), 1);
    }
}

// For these commands a known refusal is a result of the device and not a failure of the link: the
// method returns 1, shows no error and records the reason in the status and in the code of socket
// 0.
TEST_F(CommandSet, GarnetRefusalsSetTheStatusAndSucceed) {
    const struct {
        const char* name;
        const char* prefix;
        char letter;
        std::function<int(CHostProt&)> run;
        int status;
        int socketCode;
    } cases[] = {
        {"S D", "S", 'D', [](CHostProt& p) { return p.SendSpecialS(nullptr, {0}); }, 164, 142},
        {"S I", "S", 'I', [](CHostProt& p) { return p.SendSpecialS(nullptr, {0}); }, 148, 2},
        {"S T", "S", 'T', [](CHostProt& p) { return p.SendSpecialS(nullptr, {0}); }, 149, 0},
        {"S V", "S", 'V', [](CHostProt& p) { return p.SendSpecialS(nullptr, {0}); }, 156, 0},
        {"FB D", "FB", 'D', [](CHostProt& p) { return p.BlankCheckRange(nullptr, 0, 1); }, 164,
         142},
        {"FC I", "FC", 'I', [](CHostProt& p) { return p.ChecksumRange(nullptr, 0, 1); }, 148, 2},
        {"FC T", "FC", 'T', [](CHostProt& p) { return p.ChecksumRange(nullptr, 0, 1); }, 149, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(MODEL_GARNET_C);
        // 77 is none of the expected codes. Without it, the rows that expect 0 could pass although
        // the method never wrote the code.
        prot.Status().socketCodes[0] = 77;
        emulator->Faults().refusePrefix = c.prefix;
        emulator->Faults().refuseLetter = c.letter;
        EXPECT_EQ(c.run(prot), 1);
        EXPECT_EQ(prot.Status().statusCode, c.status);
        EXPECT_EQ(prot.Status().socketCodes[0], c.socketCode);
        EXPECT_TRUE(ui.Errors().empty());
    }
    // "V" is known to "S" only, and other letters are failures.
    for (const char* prefix : {"FB", "FC", "S"}) {
        Connect(MODEL_GARNET_C);
        emulator->Faults().refusePrefix = prefix;
        // S knows V, as the row with status 156 shows, so it gets Q as its unknown letter. FB and
        // FC do not know V and can be tested with it.
        emulator->Faults().refuseLetter = prefix[0] == 'S' ? 'Q' : 'V';
        // Each pass leaves an error behind, and the count below must see just the one from this
        // pass.
        ui.boxes.clear();
        // The second character picks the command: B for FB, C for FC. For "S" it is the
        // terminating zero, which falls through to the last branch.
        const int ok = prefix[1] == 'B'   ? prot.BlankCheckRange(nullptr, 0, 1)
                       : prefix[1] == 'C' ? prot.ChecksumRange(nullptr, 0, 1)
                                          : prot.SendSpecialS(nullptr, {0});
        EXPECT_EQ(ok, 0) << prefix;
        ASSERT_EQ(ui.Errors().size(), 1u);
        // Compares only the beginning of the message, since the text after it differs from command
        // to command.
        EXPECT_EQ(ui.Errors()[0].rfind(Msg(IDS_COMMS_FAILURE_IN), 0), 0u);
    }
}

// A byte that is not blank is a finding, not an error, so the call still returns 1 and the status
// tells what was found and where.
TEST_F(CommandSet, BlankCheckRangeFailureStoresTheAddress) {
    Connect(MODEL_GARNET);
    prot.SendTypeCode(0x20);
    // One programmed byte inside the range from 0x100 to 0x1FF; 00 differs from the blank value
    // FF.
    emulator->Chip(0).Fill(0x123, {0x00});
    EXPECT_EQ(prot.BlankCheckRange(nullptr, 0x100, 0x100), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 134);
    // The stored address is the one in the device, 0x123, and not the offset 0x23 from the start
    // of the range.
    EXPECT_EQ(prot.Status().socketValues[0], 0x123u);
}

// One report collects the steps of three calls, so the list at the end checks both the texts and
// their order.
TEST_F(CommandSet, GarnetRangeCommandsShowTheirPhases) {
    Connect(MODEL_GARNET);
    prot.SendTypeCode(0x20);
    CHeadlessReport report;
    // The S command is the same for different jobs, and the operation set beforehand decides which
    // step text is shown: erasing here, special after the next change.
    prot.SetOperation(ROP_ERASE);
    EXPECT_EQ(prot.SendSpecialS(&report, {0x01}), 1);
    prot.SetOperation(ROP_SPECIAL);
    EXPECT_EQ(prot.SendSpecialS(&report, {0x02}), 1);
    // The operation is still ROP_SPECIAL, yet the checksum shows its own step text, so this
    // command does not depend on it.
    EXPECT_EQ(prot.ChecksumRange(&report, 0, 4), 1);
    EXPECT_EQ(report.logIds, (std::vector<uint32_t>{IDS_STEP_ERASING, IDS_STEP_SPECIAL,
                                                    IDS_STEP_READING_CHECKSUM}));
    // The last command has to leave the progress at its end.
    EXPECT_EQ(report.Progress(), 100);
}

} // namespace
