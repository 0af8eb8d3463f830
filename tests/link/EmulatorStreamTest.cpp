// The emulated programmer at its byte interface: what a host sends, what comes back.

#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Drain(CProgrammerEmulator& emulator) {
    std::string out;
    for (int c = emulator.ReadByte(); c >= 0; c = emulator.ReadByte())
        out.push_back(static_cast<char>(c));
    return out;
}

std::string Command(CProgrammerEmulator& emulator, const std::string& line) {
    emulator.HostBytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    emulator.HostControl(1);
    return Drain(emulator);
}

TEST(EmulatorStream, ResetAnswersWithALineFeed) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    emulator.HostControl(0);
    EXPECT_EQ(Drain(emulator), "\n");
}

TEST(EmulatorStream, EscapedStreamCarriesControlCodesAndLiteralEscapes) {
    CProgrammerEmulator emulator(MODEL_GARNET);
    // "D", end of line; then the test code 254 echoes the line buffer, holding 0x9B.
    const uint8_t stream[] = {'D', 0x9B, 0x01, 0x9B, 0x9B, 0x9B, 254};
    emulator.HostStream(stream, sizeof stream);
    EXPECT_EQ(Drain(emulator), "YGarnet\r\n\x9B");
}

TEST(EmulatorStream, IdentityByModel) {
    const struct {
        int model;
        const char* reply;
    } cases[] = {{MODEL_VIREO, "YVireo\r\n"},
                 {MODEL_GARNET_C, "YGarnetC\r\n"},
                 {MODEL_HALCYON40, "YHalcyon40\r\n"}};
    for (const auto& c : cases) {
        CProgrammerEmulator emulator(c.model);
        EXPECT_EQ(Command(emulator, "D"), c.reply) << c.model;
    }
    CProgrammerEmulator halcyon(MODEL_HALCYON40);
    EXPECT_EQ(halcyon.GetSocketCount(), 16);
}

TEST(EmulatorStream, DownloadProgramsTheChipAndChecksTheSum) {
    CProgrammerEmulator emulator(MODEL_GARNET);
    Command(emulator, "T1234");
    const std::string header = "FP000002000100";
    emulator.HostBytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const uint8_t data[] = {0x12, 0x34};
    emulator.HostBytes(data, 2);
    // count 2 + address 0x100 (1) + data 0x46 = 0x49
    EXPECT_EQ(Command(emulator, "49"), "Y\r\n");
    EXPECT_EQ(emulator.Chip(0).Get(0x100), 0x12);
    EXPECT_EQ(emulator.Chip(0).Get(0x101), 0x34);

    emulator.HostBytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    emulator.HostBytes(data, 2);
    // A wrong checksum is the file checksum error.
    EXPECT_EQ(Command(emulator, "48"), "NW\r\n");
}

TEST(EmulatorStream, ProgrammingABitBackToOneFailsAtItsAddress) {
    CProgrammerEmulator emulator(MODEL_GARNET);
    emulator.Chip(0).Fill(0x10, {0x00});
    const std::string header = "FP000001000010";
    emulator.HostBytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const uint8_t one = 0x01;
    emulator.HostBytes(&one, 1);
    EXPECT_EQ(Command(emulator, "12"), "NP000010\r\n");
}

} // namespace

namespace {

TEST(EmulatorStream, BrokenOffTransferFallsSilentUntilReset) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    emulator.Faults().abortAfterBlocks = 1;
    // "=" and one block, nothing after it.
    const std::string out = Command(emulator, "FXR000400000400"
                                              "00000000");
    EXPECT_EQ(out.size(), 257u);
    EXPECT_EQ(out[0], '=');
    EXPECT_EQ(Command(emulator, "HI"), "");
    emulator.HostControl(0);
    EXPECT_EQ(Command(emulator, "HI"), "\nY\r\n");
}

TEST(EmulatorStream, UnknownLinesAreRefused) {
    CProgrammerEmulator emulator(MODEL_GARNET);
    EXPECT_EQ(Command(emulator, "HXB"), "N?\r\n"); // a Garnet runs no "H" operations
    EXPECT_EQ(Command(emulator, "QQ"), "N?\r\n");
}

} // namespace
