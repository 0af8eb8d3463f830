/*
 * Builds the fake host's statement table: each entry pairs a keyword with a handler that gets the
 * interpreter and the text behind the keyword. Effects land in the host's records, the run's state
 * or the job report.
 */
#include "tests/script/ScriptFixture.h"

#include <filesystem>

std::vector<ScriptStatement> CFakeScriptHost::Statements() {
    return {
        {"STATUS",
         [this](CScriptInterpreter& run, std::string_view text) {
             // The first character is the separator behind the keyword. Empty text is kept as it
             // is, because substr(1) on it would throw.
             trace.emplace_back(text.empty() ? text : text.substr(1));
             folders.push_back(std::filesystem::current_path().string());
             // Once false it stays false, so one statement outside the running state shows at the
             // end.
             runningDuringStatements = runningDuringStatements && scriptRunning;
             (void)run;
             return 0;
         }},
        {"MESSAGE",
         [](CScriptInterpreter& run, std::string_view text) {
             const std::string_view word = text.empty() ? text : text.substr(1);
             run.State().Reply = word == "YES"   ? REPLY_YES
                                 : word == "NO"  ? REPLY_NO
                                 : word == "ESC" ? REPLY_ESC
                                                 : REPLY_OK;
             return 0;
         }},
        {"TYPENAME",
         [](CScriptInterpreter& run, std::string_view text) {
             // TYPENAME "name"
             run.State().TypeName = std::string(text.substr(2, text.size() - 3));
             return 0;
         }},
        {"FEATURE",
         [](CScriptInterpreter& run, std::string_view) {
             run.JobReport().OnCancel();
             return 0;
         }},
    };
}
