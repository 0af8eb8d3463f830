#pragma once
// A reply that comes after the host gave its command up must never be taken for the answer
// to the next command, whatever the link: the answer to a firmware query is held back past
// the link timeout (the query fails with the link message), then the programmer is asked
// again and each command gets its own answer.

#include "emulator/ProgrammerEmulator.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "link/LinkTimeout.h"
#include "platform/StringTable.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Runs a function on the emulator behind the link, wherever it lives.
using WithEmulator = std::function<void(const std::function<void(CProgrammerEmulator&)>&)>;

inline void ExpectLateRepliesKeptApart(CHostProt& prot, CFakeClock& clock, CRecordingUi& ui,
                                       const WithEmulator& with) {
    const struct {
        uint32_t lateBy; // how long after the timeout the reply comes
        uint32_t pause;  // how long the user waits before the next command
    } cases[] = {{500, 1000}, {2000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "late by " << c.lateBy << ", pause " << c.pause);
        ui.boxes.clear();
        std::string identity;
        uint16_t firmware = 0;
        with([&](CProgrammerEmulator& emulator) {
            emulator.Faults().lateMs = GetLinkTimeoutMs() + c.lateBy;
            identity = emulator.Identity();
            firmware = emulator.firmwareVersion;
        });
        uint16_t version = 0;
        EXPECT_EQ(prot.GetFirmwareVersion(version), 0);
        clock.Advance(c.pause);
        std::string answer;
        EXPECT_EQ(prot.GetIdent(answer), 1);
        EXPECT_EQ(answer, identity);
        EXPECT_EQ(prot.GetFirmwareVersion(version), 1);
        EXPECT_EQ(version, firmware);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_FATAL_COMMS)});
    }
}
