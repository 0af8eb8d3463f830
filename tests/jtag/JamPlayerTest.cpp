/*
 * Plays a JAM program through the fixture's whole path, from player to emulated chain, and checks
 * the identity codes it exports.
 */
#include "tests/jtag/JamFixture.h"

class JamPlayerTest : public JamFixture {};

TEST_F(JamPlayerTest, ReadsTheIdcodesOfTheChain) {
    const std::string program = Program({
        "' the IDCODEs of both devices, as Test-Logic-Reset leaves them selected",
        "BOOLEAN ID[64];",
        "BOOLEAN ZERO[64];",
        "STATE RESET;",
        "DRSCAN 64, ZERO[0..63], CAPTURE ID[0..63];",
        "EXPORT \"LAST\", INT(ID[31..0]);",
        "EXPORT \"FIRST\", INT(ID[63..32]);",
        "EXIT 0;",
    });
    const JamRun run = Play(program);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.version, 1);
    // The device nearest TDO shifts out first, so its code lands in ID[31..0] and that of the
    // device nearest TDI in ID[63..32].
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "Export: key = \"LAST\", value = " + std::to_string(0x10C4278B) + "\n",
                  "Export: key = \"FIRST\", value = " + std::to_string(0x25A1778B) + "\n"}));
    EXPECT_EQ(endStatus, 0);
}
