#pragma once
// The device statements every host-protocol family's script runs, end to end against the
// family's emulated programmer: one fixture for all families, each family a row of what
// differs (its programmer fixture, its script host, the commands its programmer refuses) and
// the cases only it has.

#include "script/ControllerScriptHost.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/script/ScriptRunner.h"

#include <functional>
#include <string>
#include <vector>

namespace family_statements {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

constexpr uint32_t kImageSize = 0x400;

// One statement: what is arranged first, the ERRORLEVEL and failure count it leaves, and
// what it did to the programmer.
struct StatementCase {
    const char* name;
    Lines lines;
    std::function<void()> arrange;
    int errorLevel;
    int failures;
    std::function<void()> check;
};

// How an operation is aborted: by the operator where it moves data (the report's Abort is
// looked at between blocks), by the programmer where it works alone (the long operation ends
// with an error status), or not at all where only a refusal is tried.
enum class Abort { NONE, BY_OPERATOR, BY_PROGRAMMER };

// A device operation's statement, the step of it the programmer refuses, and its abort.
struct FaultCase {
    const char* statement;
    const char* command;
    Abort abort;
    // The command refused with a letter the protocol does not know is a link that failed;
    // otherwise the refusal is the device's result.
    bool refusalFailsTheLink;
};

struct GarnetStatements {
    using Fixture = GarnetFixture;
    using Host = CControllerScriptHost;
    static constexpr const char* kName = "Garnet";
    static constexpr const char* kFolder = "garnet-statements";
    static constexpr uint32_t kPatternSeed = 9;
    static const std::vector<FaultCase>& FaultCases();
};

struct VireoStatements {
    using Fixture = VireoFixture;
    using Host = CControllerScriptHost;
    static constexpr const char* kName = "Vireo";
    static constexpr const char* kFolder = "vireo-statements";
    static constexpr uint32_t kPatternSeed = 5;
    static const std::vector<FaultCase>& FaultCases();
};

template <class Family> class StatementsTest : public Family::Fixture {
protected:
    void SetUp() override {
        Family::Fixture::SetUp();
        ASSERT_EQ(this->Ctrl().Connect(), CONNECTION_ONLINE);
        this->emulator->SetDeviceSize(0x20000);
        image = TestPattern(kImageSize, Family::kPatternSeed);
        runner.WriteFile("IMAGE.BIN", image);
        Arrange();
    }
    // What the family's programmer needs before its first statement.
    void Arrange();
    // Runs the lines after the device is selected; the state of the run.
    const CScriptState& Run(const Lines& lines) {
        Lines script{"TYPE 2010"};
        script.insert(script.end(), lines.begin(), lines.end());
        typename Family::Host host(this->Ctrl());
        // Through the harness, so that its operator can press a report's Abort.
        outcome = this->harness->Run([&] { return ranToEnd = runner.Run(host, script); });
        return runner.state;
    }
    Bytes ChipBytes(uint32_t from, uint32_t count) {
        return Bytes(this->Chip().Data().begin() + from,
                     this->Chip().Data().begin() + from + count);
    }
    // The statement cases of this family alone, after those every family shares.
    std::vector<StatementCase> OwnCases();

    CScriptRunner runner{Family::kFolder};
    Bytes image;
    int ranToEnd = 0;
    CControllerHarness::Outcome outcome;
};

template <> void StatementsTest<GarnetStatements>::Arrange();
template <> void StatementsTest<VireoStatements>::Arrange();
template <> std::vector<StatementCase> StatementsTest<GarnetStatements>::OwnCases();
template <> std::vector<StatementCase> StatementsTest<VireoStatements>::OwnCases();

} // namespace family_statements
