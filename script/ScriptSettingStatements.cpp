// The setting statements: the default file settings with which the next file is opened
// (FORMAT, FILEADDRESS, POLARITY, BYTESELECT, EMPTYFILL) and the programmer settings, sent at
// once (the five checks, the verify and JTAG voltages, ACCESSTIME, POWERUPDELAY, CKSUMWIDTH,
// HWADDRESS). The run driver puts all of them back when the run ends.

#include "script/ScriptStatementContext.h"

#include "buffer/FileDefaults.h"
#include "controllers/ProgSettingsDlg.h"
#include "platform/ShellState.h"
#include "script/JobReportDlg.h"
#include "script/ScriptMessages.h"
#include "script/ScriptOperands.h"

namespace {

// ACCESSTIME's words in the order of their set, and the value each sends.
constexpr int kAccessTimes[] = {0, 0xFFFF, 0xFFFE};
// CKSUMWIDTH's numbers after ASDEVICE.
constexpr int kChecksumWidths[] = {8, 16, 32};
// The bound itself is allowed: 5000 passes and 5001 is refused.
constexpr int64_t kLongestPowerUpDelay = 5000;

} // namespace

// Statements call this before they read their operands, so the old level is gone even when the
// operand is then refused. Under the gang rule the level of earlier statements stays.
void CScriptStatementContext::ClearLevelUnlessGang() {
    if (m_rules.level != ScriptLevelRule::Gang)
        m_state.ErrorLevel = 0;
}

void CScriptStatementContext::ShowVerifyVoltages() {
    int32_t low = 0, high = 0;
    // Asks the programmer settings, not the script state, so the report shows the pair they hold.
    m_device.GetProgSettings().GetVerifyVolts(low, high);
    m_run.JobReport().SetVerifyVoltages(low, high);
}

// ---- File defaults -----------------------------------------------------------------------------

int CScriptStatementContext::FileFormat(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    // Open has reported its own error, so only the failure value goes back. Error is called where
    // the operand method answers without reporting, as Keyword and Hex do.
    if (!operands.Open())
        return 1;
    const ScriptKeyword* word = operands.Keyword(ScriptKeywordSet::Formats);
    if (!word)
        return Error(IDS_INVALID_BATCH_COMMAND);
    // Checked before anything is set, so text after the format word leaves the defaults as they
    // were.
    if (!operands.End())
        return 1;
    FileDefaults().SetFormat(ScriptFormatCode(word->keyword));
    // Read back after setting, so that the state and the report carry what the defaults hold and
    // not merely what was asked.
    m_state.DefaultFormat = FileDefaults().GetFormat();
    m_run.JobReport().SetFormat(m_state.DefaultFormat);
    return 0;
}

int CScriptStatementContext::FileAddress(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    uint32_t address = 0;
    bool tooLarge = false;
    if (!operands.Hex(address, &tooLarge))
        return Error(IDS_INVALID_BATCH_COMMAND);
    // Hex succeeds on an oversized number and hands back FFFFFFFFh. Without this test 100000000
    // would be set as that address.
    if (tooLarge)
        return Error(IDS_NUMBER_OUT_OF_RANGE);
    FileDefaults().SetFileAddress(address);
    m_state.DefaultFileAddress = FileDefaults().GetFileAddress();
    m_run.JobReport().SetFileAddress(m_state.DefaultFileAddress);
    return 0;
}

int CScriptStatementContext::Polarity(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    // The word's place in its set is itself the value stored, so reordering the set would change
    // what each polarity word means.
    const int polarity = operands.KeywordIndex(ScriptKeywordSet::Polarity);
    if (polarity < 0)
        return Error(IDS_INVALID_BATCH_COMMAND);
    FileDefaults().SetPolarity(polarity);
    m_state.DefaultPolarity = FileDefaults().GetPolarity();
    m_run.JobReport().SetPolarity(m_state.DefaultPolarity);
    return 0;
}

int CScriptStatementContext::ByteSelect(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    // As with the polarity, the place in the set is the value, and -1 means that no word matched.
    const int select = operands.KeywordIndex(ScriptKeywordSet::ByteSelect);
    if (select < 0)
        return Error(IDS_INVALID_BATCH_COMMAND);
    FileDefaults().SetByteSelect(select);
    m_state.DefaultByteSelect = FileDefaults().GetByteSelect();
    m_run.JobReport().SetByteSelect(m_state.DefaultByteSelect);
    return 0;
}

int CScriptStatementContext::EmptyFill(std::string_view text) {
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    CFileDefaults& defaults = FileDefaults();
    // This has to come before the number is read: D, E, F and A are hexadecimal digits, so Hex
    // would take the start of DEFAULT as DEFAh.
    if (operands.Rest() == "DEFAULT") {
        defaults.SetFillMode(0);
        defaults.SetFillValue(0);
    } else {
        // Every family fills with the number given, as the gang programmer always did.
        uint32_t value = 0;
        if (!operands.Hex(value))
            return Error(IDS_INVALID_BATCH_COMMAND);
        // Mode 1 goes with a given number, mode 0 with DEFAULT. Only the low 16 bits are kept, so
        // 12345 fills with 2345h.
        defaults.SetFillMode(1);
        defaults.SetFillValue(value & 0xFFFF);
    }
    m_state.DefaultFillMode = defaults.GetFillMode();
    m_state.DefaultFillValue = defaults.GetFillValue();
    return 0;
}

// ---- The checks --------------------------------------------------------------------------------

int CScriptStatementContext::CheckSwitch(std::string_view text, bool CScriptState::*copy,
                                         int (CProgSettingsDlg::*setter)(int&),
                                         void (CJobReportDlg::*lamp)(int),
                                         bool lampFromProgrammer) {
    // A negative answer ends the statement before the lamp, the programmer or the state is
    // touched.
    const int on = m_run.OnOffOperand(text);
    if (on < 0)
        return 1;
    CJobReportDlg& report = m_run.JobReport();
    // The setter takes this by reference and may change it. The state copy follows the value after
    // the call. The lamp follows it only with lampFromProgrammer, and otherwise shows the request
    // before the call. If ON is asked and the setter leaves 0, the state becomes false either way,
    // but the lamp gets 0 in the first case and 1 in the second.
    int inForce = on;
    if (!lampFromProgrammer)
        (report.*lamp)(on);
    (m_device.GetProgSettings().*setter)(inForce);
    m_state.*copy = inForce != 0;
    if (lampFromProgrammer)
        (report.*lamp)(inForce);
    return 0;
}

int CScriptStatementContext::BlankCheck(std::string_view text) {
    return CheckSwitch(text, &CScriptState::BlankCheckOn, &CProgSettingsDlg::SetBlankCheck,
                       &CJobReportDlg::SetBlankCheck, false);
}

int CScriptStatementContext::IdCheck(std::string_view text) {
    // The lamp waits for the setter's answer here, as it does for the reverse check; the other
    // three checks show the request.
    return CheckSwitch(text, &CScriptState::IdCheckOn, &CProgSettingsDlg::SetIdCheck,
                       &CJobReportDlg::SetIdCheck, true);
}

int CScriptStatementContext::MountCheck(std::string_view text) {
    return CheckSwitch(text, &CScriptState::MountCheckOn, &CProgSettingsDlg::SetMountCheck,
                       &CJobReportDlg::SetMountCheck, false);
}

int CScriptStatementContext::RevCheck(std::string_view text) {
    return CheckSwitch(text, &CScriptState::RevCheckOn, &CProgSettingsDlg::SetReverseCheck,
                       &CJobReportDlg::SetRevCheck, true);
}

int CScriptStatementContext::VerifyCheck(std::string_view text) {
    return CheckSwitch(text, &CScriptState::VerifyCheckOn, &CProgSettingsDlg::SetVerify,
                       &CJobReportDlg::SetVerifyCheck, false);
}

// ---- Voltages ----------------------------------------------------------------------------------

int CScriptStatementContext::VerifyLevel(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const std::string_view rest = operands.Rest();
    const auto levels = m_run.Keywords().Set(ScriptKeywordSet::VerifyLevels);
    // The operand is one of the forms; what follows it is of no concern.
    const ScriptKeyword* word = nullptr;
    size_t consumed = 0;
    // Only the first word is handed to the search, which is how the rest of the line is left out.
    word = ScriptFind(levels, rest.substr(0, ScriptSkipWord(rest)), consumed);
    if (!word)
        return Error(IDS_INVALID_BATCH_COMMAND);
    CProgSettingsDlg& settings = m_device.GetProgSettings();
    // Indexed by the word's code less the first code of the set, so the codes must run without
    // gaps in the order of this table. The first level gives 0 and SetVerifyVoltsNominal, the
    // third gives 2 and SetVerifyVolts10.
    static int (CProgSettingsDlg::*const kPresets[])() = {
        &CProgSettingsDlg::SetVerifyVoltsNominal, &CProgSettingsDlg::SetVerifyVolts5,
        &CProgSettingsDlg::SetVerifyVolts10, &CProgSettingsDlg::SetVerifyVolts20};
    // A zero answer means the preset was not taken; the state and the report then keep the earlier
    // voltages.
    if (!(settings.*kPresets[word->code - levels.front().code])())
        return 1;
    int32_t low = 0, high = 0;
    settings.GetVerifyVolts(low, high);
    m_state.VerifyLow = low;
    m_state.VerifyHigh = high;
    m_run.JobReport().SetVerifyVoltages(low, high);
    return 0;
}

int CScriptStatementContext::VerifyVoltage(std::string_view text, bool low) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    int volts = 0;
    if (!ScriptParseVoltage(operands.Rest(), volts))
        return Error(IDS_INVALID_BATCH_COMMAND);
    // The setter wants both limits, so the one not named comes from the state. With 2700 and 3600
    // held, a new low of 3000 sends 3000 and 3600.
    const int newLow = low ? volts : m_state.VerifyLow;
    const int newHigh = low ? m_state.VerifyHigh : volts;
    // The state changes only after the setter accepts the pair, so a refused voltage is not
    // carried into the next statement's pair.
    if (!m_device.GetProgSettings().SetVerifyVolts(newLow, newHigh))
        return 1;
    (low ? m_state.VerifyLow : m_state.VerifyHigh) = volts;
    ShowVerifyVoltages();
    return 0;
}

int CScriptStatementContext::VerifyLow(std::string_view text) { return VerifyVoltage(text, true); }

int CScriptStatementContext::VerifyHigh(std::string_view text) {
    return VerifyVoltage(text, false);
}

int CScriptStatementContext::JtagVoltage(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    int volts = 0;
    if (!ScriptParseVoltage(operands.Rest(), volts))
        return Error(IDS_INVALID_BATCH_COMMAND);
    CProgSettingsDlg& settings = m_device.GetProgSettings();
    // On refusal the state and the report keep the old voltage; on success both take the value
    // read back.
    if (!settings.SetJtagVcc(volts))
        return 1;
    m_state.JtagVcc = settings.GetJtagVcc();
    m_run.JobReport().SetVccVoltage(m_state.JtagVcc);
    return 0;
}

// ---- Other programmer settings -----------------------------------------------------------------

int CScriptStatementContext::AccessTime(std::string_view text) {
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const int index = operands.KeywordIndex(ScriptKeywordSet::AccessTime);
    // An unknown word and text after a known one end in the same error here.
    if (index < 0 || !operands.AtEnd())
        return Error(IDS_TOO_MANY_PARAMETERS);
    // The table must keep the order of the keyword set: the second word sends FFFFh, the third
    // FFFEh.
    int value = kAccessTimes[index];
    m_device.GetProgSettings().SetAccessTime(value);
    return 0;
}

int CScriptStatementContext::PowerUpDelay(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    int64_t ms = 0;
    // The range is tested while the number still has 64 bits, which makes the cast to int below
    // lossless. Narrowed first, 4294967297 would typically turn into 1 and pass.
    if (!operands.Decimal(ms) || ms < 0 || ms > kLongestPowerUpDelay)
        return Error(IDS_INVALID_BATCH_COMMAND);
    int delay = static_cast<int>(ms);
    m_device.GetProgSettings().SetPowerDelay(delay);
    return 0;
}

int CScriptStatementContext::ChecksumWidth(std::string_view text) {
    ClearLevelUnlessGang();
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const int index = operands.KeywordIndex(ScriptKeywordSet::ChecksumWidth);
    if (index < 0)
        return Error(IDS_INVALID_BATCH_COMMAND);
    CProgSettingsDlg& settings = m_device.GetProgSettings();
    // The first word gives control of the width back through a reset. The others are one place
    // behind in the table: index 2 reads entry 1, which is 16.
    if (index == 0)
        settings.ResetChecksumWidth();
    else
        settings.SetChecksumWidth(kChecksumWidths[index - 1]);
    return 0;
}

int CScriptStatementContext::HardwareAddress(std::string_view text) {
    ClearLevelUnlessGang();
    // When this holds, the statement succeeds without reading its operand or sending anything.
    if (NoTypeGoesOn())
        return 0;
    // Clears the level under the gang rule as well, which the call above leaves alone.
    m_state.ErrorLevel = 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    uint32_t address = 0;
    bool tooLarge = false;
    // A missing or unreadable number counts as too few parameters in this statement, not as an
    // invalid command.
    if (!operands.Hex(address, &tooLarge))
        return Error(IDS_TOO_FEW_PARAMETERS);
    if (tooLarge)
        return Error(IDS_NUMBER_OUT_OF_RANGE);
    // Trailing blanks are accepted; anything else stops the statement before the address is sent.
    if (!operands.EndAfterBlanks())
        return 1;
    int value = static_cast<int>(address);
    m_device.GetProgSettings().SetHardwareAddress(value);
    return 0;
}
