#pragma once
// The state of a script run, kept for each family between runs and set afresh when one
// starts: the conditional section, the options of the statement that runs, ERRORLEVEL and
// the last prompt's reply, the counters, the script copies of the file defaults and of the
// programmer checks and voltages, and the file a "?" argument remembers. The script text
// with its read position is the interpreter's (CScriptText).

#include <cstdint>
#include <string>

// The answer to an operator prompt.
enum ScriptReply : int {
    REPLY_OK = 0,  // OK or Enter (IF OTHERREPLY)
    REPLY_YES = 1, // Yes or Y
    REPLY_NO = 2,  // No or N
    REPLY_ESC = 3, // Esc, A or Abort
};

struct CScriptState {
    int IfState = 0; // 0 outside a conditional section, 1 in the IF part, 2 in the ELSE part
    bool FirstStatement = true;
    bool NoStop = false;
    bool ScriptRunning = false;
    int ErrorLevel = 0;
    bool NoExit = false;
    int DefaultPolarity = 0;
    int DefaultFormat = 2;
    uint32_t DefaultFileAddress = 0;
    int DefaultByteSelect = 0;
    int DefaultFillMode = 0;
    uint16_t DefaultFillValue = 0;
    int RequiredCount = 0;
    int PassCount = 0;
    int FailureCount = 0;
    int Reply = REPLY_OK;
    bool NoFileChosen = true;
    std::string RememberedFile;
    std::string TypeName;
    std::string SavedDirectory;
    bool IdCheckOn = true;
    bool BlankCheckOn = true;
    bool MountCheckOn = true;
    bool RevCheckOn = true;
    bool VerifyCheckOn = true;
    int VerifyLow = 0;  // hundredths of a volt
    int VerifyHigh = 0; // hundredths of a volt
    int JtagVcc = 0;    // hundredths of a volt; kept from run to run
    int MasterSplitSetting = 1;
    uint32_t MasterChecksumValue = 0;
    int ChecksumMonitorSetting = 0;
};
