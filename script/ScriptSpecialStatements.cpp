// The statements that reach what has no button of its own in a production run: SPECIAL (the
// Auto special functions of the Vireo and the Halcyon, or one special function run at once on
// the Garnet), SER_NO (the serial-number file and its numbering) and PLAY_JAM (one action of
// a JAM/STAPL file played by the Vireo).

#include "script/ScriptStatementContext.h"

#include "buffer/DocServices.h"
#include "controllers/SerialNumDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/UiServices.h"
#include "script/ScriptMessages.h"
#include "script/ScriptOperands.h"
#include "specials/SpecialController.h"
#include "specials/SpecialWindows.h"

namespace {

constexpr uint32_t IDS_INVALID_FUNCTION_NUMBER = 201;
constexpr uint32_t IDS_FUNCTION_INVALID_FOR_DEVICE = 10421;
constexpr int kSpecials = ISpecialController::kSpecials;

// SPECIAL AUTO d ON|OFF on one family: the Auto flags it changes. 0 after an error (the
// message id in error).
struct AutoSpecial {
    ISpecialController& specials;
    int index; // d - 1
    int on;

    void Set() const { specials.SetSpecialEnable(index, on); }
    void Clear(std::initializer_list<int> indexes) const {
        for (int i : indexes)
            specials.SetSpecialEnable(i, 0);
    }
};

// The routine of the device's special-function family, as the programmer's special-function
// dialogs have it (vireoDialogs: the Vireo's column); the error's message id, or 0.
uint32_t RunAutoSpecial(const AutoSpecial& special, int family, int variant, bool vireoDialogs) {
    const int d = special.index + 1;
    switch (family) {
    case 7:
        // Specials 4 and 5 exclude each other.
        if (d == 4 || d == 5)
            special.Clear({3, 4});
        special.Set();
        return 0;
    case 13:
        if (variant >= 2)
            return 0;
        if (variant == 1)
            special.Clear({0, 1});
        special.Set();
        return 0;
    case 16:
        if (!vireoDialogs)
            break;
        if (d == 5)
            return IDS_INVALID_FUNCTION_NUMBER;
        if (d >= 2) {
            special.specials.SetSpecialValue(1,
                                             special.on ? static_cast<uint32_t>(4 * (d - 1)) : 0);
            special.specials.SetSpecialEnable(1, special.on);
            return 0;
        }
        special.Set();
        return 0;
    case 23:
        if (variant == 1)
            special.Clear({0, 1, 2});
        special.Set();
        return 0;
    default: break;
    }
    special.Set();
    return 0;
}

} // namespace

int CScriptStatementContext::SpecialAuto(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    operands.LeadingNoStop(false);
    const ScriptKeyword* mode = operands.Keyword(ScriptKeywordSet::SpecialMode);
    if (mode && operands.AtEnd())
        return Error(IDS_TOO_FEW_PARAMETERS);
    if (!mode || std::string_view(mode->keyword) != "AUTO")
        return Error(IDS_INVALID_BATCH_COMMAND);
    const std::string_view after = operands.Rest();
    int64_t number = 0;
    if (!operands.Blank() || !operands.Decimal(number) || number <= 0)
        return Error(IDS_INVALID_BATCH_COMMAND);
    // The ON or OFF word stands two characters after the number's start: one digit and a blank.
    CScriptOperands setting(m_run, after.size() > 3 ? after.substr(3) : std::string_view());
    const int on = setting.OnOff();
    if (on < 0)
        return Error(IDS_INVALID_BATCH_COMMAND);
    uint32_t value = 0;
    setting.Hex(value);
    if (number > kSpecials || value != 0)
        return Error(IDS_INVALID_FUNCTION_NUMBER);
    const DeviceInfo& info = m_device.GetDeviceTypeDlg().GetDeviceInfo();
    const AutoSpecial special{m_device.Specials(), static_cast<int>(number) - 1, on};
    // Special family 16's Auto follows the dialog of the family's special-function column.
    const bool vireoDialogs = FamilyRow(m_device.ScriptFamily()).specialColumn == COLUMN_VIREO;
    if (const uint32_t error = RunAutoSpecial(special, info.Family, info.Variant, vireoDialogs))
        return Error(error);
    SpecialWindows().RefreshSpecialIndicator();
    return 0;
}

int CScriptStatementContext::SpecialManual(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    operands.LeadingNoStop();
    const ScriptKeyword* mode = operands.Keyword(ScriptKeywordSet::SpecialMode);
    if (mode && operands.AtEnd())
        return Error(IDS_TOO_FEW_PARAMETERS);
    if (!mode)
        return Error(IDS_INVALID_BATCH_COMMAND);
    // "%d %lx %lx": the function's number and at most one value.
    int64_t number = 0;
    if (!operands.Decimal(number) || number < INT32_MIN || number > INT32_MAX)
        return Error(IDS_INVALID_BATCH_COMMAND);
    uint32_t value = 0, third = 0;
    if (operands.Hex(value) && operands.Hex(third))
        return Error(IDS_INVALID_BATCH_COMMAND);
    const int result = m_device.ExecuteScriptSpecial(static_cast<int>(number), value);
    if (result < 0)
        m_run.ScriptErrorBox(IDS_FUNCTION_INVALID_FOR_DEVICE);
    // The special operation's own result: a function that did not run, or ran and failed, is
    // a failure.
    if (result != 1 || OperationFailed() || SocketFailed(0))
        m_state.ErrorLevel = 1;
    SpecialWindows().RefreshSpecialIndicator();
    return 0;
}

int CScriptStatementContext::SerialNumber(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const ScriptKeyword* word = operands.Keyword(ScriptKeywordSet::SerialNumbering);
    if (!word)
        return Error(IDS_INVALID_BATCH_COMMAND);
    CSerialNumDlg& serial = m_device.GetSerialNumbering();
    const std::string_view action = word->keyword;
    if (action == "FILE") {
        if (!operands.Open())
            return 1;
        if (operands.AtEnd())
            return Error(IDS_TOO_FEW_PARAMETERS);
        std::string name;
        std::string path;
        if (!operands.Name(name) || !m_run.ScriptFile(name, path))
            return 1;
        return serial.LoadFile(path) ? 0 : 1;
    }
    if (!operands.End())
        return 1;
    if (!serial.IsFileLoaded())
        return Error(IDS_SPECIFY_SERIAL_FILE);
    if (action == "CHANGE") {
        serial.EditNextSerial();
        return 0;
    }
    // A mode the file did not take would number devices, or leave them unnumbered, against
    // what the file says to every other station: the run ends after the message.
    return serial.SetMode(action == "AUTO" ? 1 : 0) ? 0 : 1;
}

int CScriptStatementContext::PlayJam(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    operands.LeadingNoStop();
    if (operands.AtEnd())
        return Error(IDS_TOO_FEW_PARAMETERS);
    const std::string_view rest = operands.Rest();
    size_t consumed = 0;
    const int action = ScriptLookupAction(rest, consumed);
    // The file argument with the blank before it, still a part of the line (whose file name
    // is then looked up as written).
    const std::string_view operand = action >= 0 ? rest.substr(std::min(rest.size(), consumed))
                                                 : text.substr(text.size() - rest.size() - 1);
    std::string name;
    const FileArgument argument = ReadFileArgument(operand, name);
    if (argument == FileArgument::Error)
        return 1;
    if (!ObtainObjectWindow(argument, name, false))
        return 1;
    const int ran = m_device.PlayJamAction(action);
    const bool whole = FileStayedWhole();
    if (ran)
        TakeSingleResult();
    CloseAllDocuments();
    return ran && whole ? 0 : 1;
}
