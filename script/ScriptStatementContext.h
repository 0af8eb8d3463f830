#pragma once
// One device or setting statement while it runs: the interpreter with the run's state and
// job report, and the controller's side. The handlers of ScriptDeviceStatements.cpp and
// ScriptSettingStatements.cpp are its members; what they share (the status rules, the file
// argument) is here. Their operands are read through CScriptOperands (ScriptOperands.h).

#include "controllers/HostProgrammerCtrl.h"
#include "script/ScriptFamilyRules.h"
#include "script/ScriptInterpreter.h"

#include <cstdint>
#include <string>
#include <string_view>

class CObjDoc;
struct HostStatusRecord;

class CScriptStatementContext {
public:
    CScriptStatementContext(CScriptInterpreter& run, CHostProgrammerCtrl& device)
        : m_run(run), m_device(device), m_state(run.State()),
          m_rules(ScriptRulesOf(device.ScriptFamily())) {}

    // ---- Device statements (ScriptDeviceStatements.cpp) ------------------------------------
    int ProgKey(std::string_view text);
    int VerifyKey(std::string_view text);
    int ReadKey(std::string_view text);
    int ChecksumKey(std::string_view text);
    int BlankKey(std::string_view text);
    int EraseKey(std::string_view text);
    int AutoKey(std::string_view text);
    int Type(std::string_view text);
    int TypeName(std::string_view text);
    int Append(std::string_view text);
    // The gang forms (Halcyon): every socket from the programmer's RAM.
    int GangProgKey(std::string_view text);
    int GangVerifyKey(std::string_view text);
    int GangReadKey(std::string_view text);
    int GangChecksumKey(std::string_view text);
    int Download(std::string_view text);
    int Upload(std::string_view text);
    int ClearRam(std::string_view text);
    int MasterSplit(std::string_view text);
    int AddressRange(std::string_view text);
    int MonitorChecksum(std::string_view text);

    // ---- Special functions, serial numbers, JAM (ScriptSpecialStatements.cpp) --------------
    int SpecialAuto(std::string_view text);
    int SpecialManual(std::string_view text);
    int SerialNumber(std::string_view text);
    int PlayJam(std::string_view text);

    // ---- Setting statements (ScriptSettingStatements.cpp) ----------------------------------
    int FileFormat(std::string_view text);
    int FileAddress(std::string_view text);
    int Polarity(std::string_view text);
    int ByteSelect(std::string_view text);
    int EmptyFill(std::string_view text);
    int BlankCheck(std::string_view text);
    int IdCheck(std::string_view text);
    int MountCheck(std::string_view text);
    int RevCheck(std::string_view text);
    int VerifyCheck(std::string_view text);
    int VerifyLevel(std::string_view text);
    int VerifyLow(std::string_view text);
    int VerifyHigh(std::string_view text);
    int JtagVoltage(std::string_view text);
    int AccessTime(std::string_view text);
    int PowerUpDelay(std::string_view text);
    int ChecksumWidth(std::string_view text);
    int HardwareAddress(std::string_view text);

    // The ERRORLEVEL of a gang operation from its status record, over the sockets.
    static int GangErrorLevel(const HostStatusRecord& status, int sockets);

private:
    // How a file argument names its file.
    enum class FileArgument { Error, Named, Remembered, Ask };

    bool NoTypeGoesOn();
    // The error, reported; 1 for the handler to return.
    int Error(uint32_t id) const;
    // An optional NOSTOP as the whole text: false after an error (reported).
    bool OptionalNoStop(std::string_view text);
    // Steps 1 to 6 of a file argument; name holds the file.
    FileArgument ReadFileArgument(std::string_view text, std::string& name);
    // The object window of PROGKEY, VERIFYKEY and PLAY_JAM; null when the run is to end. A
    // named file is shown on the job report's file line when showName is set.
    CObjDoc* ObtainObjectWindow(FileArgument argument, const std::string& name,
                                bool showName = true);
    // Opens a named file, or asks with File Open for "?"; null when the run is to end.
    CObjDoc* OpenNamedOrAsk(const std::string& name);
    // The file a statement opens as an object window: found as the script names it, and a
    // regular file if it exists; false after the error.
    bool OpenableFile(const std::string& name, std::string& path);
    // The document opened for the statement when its file was loaded whole, kept to be asked
    // again after the operation; null, after the error, for one whose load failed: nothing a
    // file gave only in part goes to a device.
    CObjDoc* TakeWholeFile(CObjDoc* document);
    // The file taken stayed whole while the operation took its bytes; false after the error
    // when a load of it failed on the way (the run is to end).
    bool FileStayedWhole();
    // The status of the last operation failed, socket 0 included.
    bool StatusFailed() const;
    bool SocketFailed(int socket) const;
    // The operation that ran failed as a whole: the programmer said so, or it was aborted,
    // refused or broken off on the way (which the status record does not show).
    bool OperationFailed() const;
    // ERRORLEVEL 1 on a failure, and one more failure counted when it was the device's.
    void TakeSingleResult();
    // The ERRORLEVEL of BLANKKEY and ERASEKEY by the family's rule; ran: the operation started.
    void TakeOperationLevel(int ran);
    // The gang ERRORLEVEL of the operation that ran.
    int GangLevel() const;
    // The end of a RAM statement whose operation ran: 0 when it finished; the run ends when it
    // did not, for nothing may be programmed from a RAM it left half done: 1 (failed, its
    // message shown), or -1 as aborted when the operator aborted its report.
    int RamOperationEnd();
    // The run ends as the operator's Abort ends it.
    int EndAsAborted();
    // The file-using single-socket operation: PROGKEY and VERIFYKEY.
    int RunWithFile(std::string_view text, bool program);
    // READKEY and UPLOAD: the operation that makes a new window, saved under the argument
    // only when it holds what the device or the RAM holds. takeLevel (READKEY): the
    // operation's result sets ERRORLEVEL and says whether the window is whole.
    int ReadIntoFile(std::string_view text, int (CHostProgrammerCtrl::*operation)(),
                     bool takeLevel);
    // The gang operations; counts failed sockets when asked.
    int RunGang(std::string_view text, int (CHostProgrammerCtrl::*operation)(), bool countFailures);
    // The operands "start end file filestart" of APPEND and DOWNLOAD; false after an error.
    bool ReadRangeOperands(std::string_view text, uint32_t& start, uint32_t& end, std::string& name,
                           uint32_t& fileStart);
    // The expected value of CKSUMKEY: 0 none, 1 a value, -1 an error (reported).
    int ReadChecksumOperand(std::string_view text, uint32_t& value);
    // Steps 4 to 7 of AUTOKEY, shared with TYPE; jtag: the Vireo's TYPE shows its voltage.
    int AfterTypeChange(bool jtag);
    void CloseAllDocuments();
    // The ERRORLEVEL a missing device type leaves after TYPE and AUTOKEY.
    int NoTypeLevel() const;
    // A check switch: the script copy, the setter, the lamp, and whether the lamp follows the
    // value written back.
    int CheckSwitch(std::string_view text, bool CScriptState::*copy,
                    int (CProgSettingsDlg::*setter)(int&), void (CJobReportDlg::*lamp)(int),
                    bool lampFromProgrammer);
    int VerifyVoltage(std::string_view text, bool low);
    // The single-socket families clear ERRORLEVEL at the start of most setting statements.
    void ClearLevelUnlessGang();
    void ShowVerifyVoltages();

    CScriptInterpreter& m_run;
    CHostProgrammerCtrl& m_device;
    CScriptState& m_state;
    const ScriptFamilyRules& m_rules;
    // The document TakeWholeFile took, and its load failures then.
    CObjDoc* m_takenDocument = nullptr;
    uint64_t m_takenLoadFailures = 0;
};
