#pragma once
// A script run on a family's real host in a test: the script written to JOB.SCR in a folder of
// the test's own, the job report's prompts answered from a list, and what the run left.

#include "script/JobReportDlg.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptShell.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class CScriptRunner {
public:
    explicit CScriptRunner(const std::string& folderName) : folder(MakeTestFolder(folderName)) {}

    // The script's lines, each ended with CR LF; 1 when the run went to its end.
    int Run(IScriptHost& host, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteFileText(folder + "JOB.SCR", text);
        report.SetView(&view);
        report.Open();
        CScriptInterpreter run(host, state, report, ScriptShell(), folder + "JOB.SCR");
        const int ranToEnd = run.RunScriptFile();
        result = run.Result();
        return ranToEnd;
    }
    std::string Path(const std::string& name) const { return folder + name; }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadFile(const std::string& name) const {
        std::ifstream file(folder + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string folder;
    CScriptState state;
    CJobReportDlg report;
    CScriptedJobView view{report};
    ScriptRunResult result;
};

// The texts of the boxes shown.
inline std::vector<std::string> BoxTexts(const CRecordingUi& ui) {
    std::vector<std::string> texts;
    for (const CRecordingUi::Box& box : ui.boxes)
        texts.push_back(box.text);
    return texts;
}
