// The Garnet's special functions: the Special command (on line only), the special values, the
// generic special operation (code 30, "S"), the operations of families 15 and 16 (codes 17
// and 18) and the script's special functions.

#include "controllers/GarnetCtrl.h"
#include "controllers/GenericSpecial.h"
#include "link/LinkTypes.h"
#include "platform/UiServices.h"
#include "specials/SpecialDefaults.h"
#include "specials/SpecialLaunch.h"
#include "specials/SpecialMessages.h"

namespace {

// The script's function numbers by family: the index function n sends (-1: none).
struct ScriptSpecials {
    int family;
    // Indexed by the script's number less one: family 4, number 2 gives index[1], which is 1.
    int index[3];
};
constexpr ScriptSpecials kScriptSpecials[] = {
    {1, {0, -1, -1}}, {2, {1, 0, -1}}, {4, {0, 1, -1}}, {5, {0, 1, 2}},
    {6, {1, 2, -1}},  {11, {1, 2, 3}}, {15, {2, 1, 3}}, {19, {0, 1, 2}},
};

} // namespace

// Replaces the whole set of values; DoSpecialAddress later takes its address from the first.
void CGarnetCtrl::SetSpecialDefaults(int family, int variant) {
    m_specialValues =
        DefaultSpecials(SpecialFamily(), family, variant, m_device.GetDeviceInfo().Size).values;
}

int CGarnetCtrl::OnSpecial() {
    SetReportOperation(ROP_SPECIAL);
    ResetStatus(ROP_SPECIAL);
    return RunSpecialCommand(*this, false, nullptr);
}

// The request travels through m_generic, from which DoGenericSpecial builds its packet.
int CGarnetCtrl::RunSpecialFunction(int index, uint32_t length, const uint8_t* data) {
    return RunGenericSpecial(m_frame, OP_SPECIAL, index, length, data, m_generic);
}

// Returns 0 for a code it does not handle, otherwise 1 even if the command fails; the outcome is
// in the status and report.
int CGarnetCtrl::RunSpecialOperation(int code, SpecialOpArgs& args) {
    if (code != OP_SPECIAL_ADDRESS && code != OP_SPECIAL_STATUS)
        return 0;
    // Stored before the command runs, because the bodies take no arguments and read the index and
    // data from here.
    m_specialArgs = args;
    m_frame.RunCommand(FrameCommand{code, IDS_SPECIAL_REPORT, FRAME_ANY_MODE, false});
    return 1;
}

int CGarnetCtrl::DoGenericSpecial() {
    m_frame.BeginBody();
    SetReportOperation(ROP_SPECIAL);
    ResetStatus(ROP_SPECIAL);
    // The index is cut to one byte, so 256 would go out as 0.
    const SpecialBlock packet = MakeSpecialBlock(static_cast<uint8_t>(m_generic.index),
                                                 m_generic.data.data(), m_generic.data.size());
    if (!m_protocol.SendSpecialS(Report(), packet))
        return 0;
    return FinishWithReport();
}

int CGarnetCtrl::DoSpecialAddress() {
    m_frame.BeginBody();
    SetReportOperation(ROP_SPECIAL);
    ResetStatus(ROP_SPECIAL);
    const int i = m_specialArgs.index;
    const uint32_t address = m_specialValues[0];
    SpecialBlock packet;
    // Index 1 sends the address high byte first and drops the bits above 16: 0x12345 goes as 1,
    // 0x23, 0x45.
    if (i == 1)
        packet = {1, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    else if (i == 2 || i == 3)
        packet = {static_cast<uint8_t>(i)};
    // Any index other than 1 to 3 leaves the packet empty, so only the read request below is sent.
    if (!packet.empty() && !m_protocol.SendSpecialS(Report(), packet))
        return 0;
    // The read request: the Garnet's answer carries no bytes, so the caller's stay as they were.
    if (IsStatusOk() && !m_protocol.SendSpecialS(Report(), SpecialBlock{0}))
        return 0;
    return FinishWithReport();
}

int CGarnetCtrl::DoSpecialStatus() {
    m_frame.BeginBody();
    SetReportOperation(ROP_SPECIAL);
    ResetStatus(ROP_SPECIAL);
    // The pointer is tested before its first byte is read; with another index or no data nothing
    // is sent, and the report is made from the status just reset.
    if (m_specialArgs.index == 1 && m_specialArgs.data &&
        !m_protocol.SendSpecialS(Report(), SpecialBlock{0, m_specialArgs.data[0]}))
        return 0;
    return FinishWithReport();
}

// Gives -1 for a number outside 1 to 3, a family not in the table, or an unused slot such as
// family 1, number 2.
int CGarnetCtrl::ScriptSpecialIndex(int family, int number) {
    if (number < 1 || number > 3)
        return -1;
    for (const ScriptSpecials& row : kScriptSpecials)
        if (row.family == family)
            return row.index[number - 1];
    return -1;
}

int CGarnetCtrl::ExecuteScriptSpecial(int number, uint32_t value) {
    const int family = m_device.GetDeviceInfo().Family;
    const int index = ScriptSpecialIndex(family, number);
    // Stops before any command is run; index 0 is valid, so only negatives are turned away.
    if (index < 0)
        return -1;
    // The one case that uses value: 0x1234 goes as 0x12, 0x34 with index 1.
    if (family == 15 && number == 2) {
        const uint8_t data[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        return RunSpecialFunction(index, 2, data);
    }
    return RunSpecialFunction(index, 0, nullptr);
}
