// The Halcyon's special functions: the Special command, the flags and values the dialogs
// change, the generic special operation (code 30, performed on every fitted socket) and the
// special data the dialogs keep in the programmer's RAM.

#include "controllers/GenericSpecial.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/ReverseCheckOff.h"
#include "link/LinkTypes.h"
#include "platform/UiServices.h"
#include "specials/SpecialLaunch.h"
#include "specials/SpecialMessages.h"

int CHalcyonCtrl::OnSpecial() {
    SetReportOperation(ROP_SPECIAL);
    return RunSpecialCommand(*this, true, nullptr);
}

// An index outside 0 to kSpecials - 1 is ignored without a message, and any non-zero flag is
// stored as 1. The test precedes the cast, which would turn a negative index into a huge one.
void CHalcyonCtrl::StoreSpecialFlag(int index, int on) {
    if (index >= 0 && index < kSpecials)
        m_specialEnables[static_cast<size_t>(index)] = on ? 1 : 0;
}

void CHalcyonCtrl::SetSpecialValue(int index, uint32_t value) {
    if (index >= 0 && index < kSpecials)
        m_specialValues[static_cast<size_t>(index)] = value;
}

// The request travels in m_generic, from which DoGenericSpecial builds its packet when the
// operation runs.
int CHalcyonCtrl::RunSpecialFunction(int index, uint32_t length, const uint8_t* data) {
    return RunGenericSpecial(m_frame, OP_SPECIAL, index, length, data, m_generic);
}

int CHalcyonCtrl::DoGenericSpecial() {
    m_frame.BeginBody();
    SetReportOperation(ROP_SPECIAL);
    const SpecialBlock packet = MakeSpecialBlock(static_cast<uint8_t>(m_generic.index),
                                                 m_generic.data.data(), m_generic.data.size());
    CReverseCheckOff reverse(m_protocol);
    // The order matters: the reverse check is off while the special is sent and is restored before
    // the status is read. The first step that fails ends the chain, and the report is then not
    // finished here.
    if (!reverse.TurnOff() || !m_protocol.SendSpecialHS(Report(), packet) || !reverse.Restore() ||
        !m_protocol.GetStatus() || !BuildSocketReport())
        return 0;
    Report()->Finish();
    return 1;
}

int CHalcyonCtrl::ReadSpecialBytes(uint32_t address, uint32_t count, uint8_t* out) {
    // Serial numbering and socket uploads direct transfers to a socket, so the RAM must be chosen
    // anew before reading.
    if (!out || !m_protocol.SetTransferKind(kSourceRam))
        return 0;
    m_protocol.InitTransfer(count);
    int result = XFER_OK;
    // A refused transfer is a failure too, even if the exchange worked; the output must not be
    // used after a 0.
    return m_protocol.Upload(address, count, out, nullptr, result, true, false) && result == XFER_OK
               ? 1
               : 0;
}

// Writes to the RAM in the same three steps as DownloadRun, but without a report, so no progress
// is shown.
int CHalcyonCtrl::ProgramSpecialBytes(uint32_t address, uint32_t count, const uint8_t* bytes) {
    if (!bytes || !m_protocol.SetTransferKind(kSourceRam))
        return 0;
    int result = XFER_OK;
    if (!m_protocol.StartDownload(address, count, result, false) || !CheckTransferResult(result))
        return 0;
    if (!m_protocol.SendData(bytes, count, nullptr, result, false) || !CheckTransferResult(result))
        return 0;
    return m_protocol.EndDownload(result, false) && CheckTransferResult(result) ? 1 : 0;
}
