/*
 * Runs an operation's body without a window and records what the body shows in public fields.
 * DoModal calls the runner on the caller's own thread, the body calls the report's setters as it
 * works, and the caller reads the fields afterwards. Reports are made through a replaceable
 * factory, which falls back on this class when none is set.
 */
#include "controllers/HeadlessReport.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint32_t kStepComplete = 1114;
constexpr int kLampOn = 1;

std::unique_ptr<COperationReport> MakeHeadless() { return std::make_unique<CHeadlessReport>(); }
OperationReportFactory g_factory = &MakeHeadless;
} // namespace

void SetOperationReportFactory(OperationReportFactory factory) {
    g_factory = factory ? factory : &MakeHeadless;
}

std::unique_ptr<COperationReport> CreateOperationReport() { return g_factory(); }

int CHeadlessReport::DoModal() {
    // SetOperation must have named a runner first; without one nothing runs and bodyResult keeps
    // its -1.
    if (!runner)
        return 0;
    runner->OnReportOpened();
    bodyResult = runner->RunOperation(operationCode);
    // A body result of 0 closes the report and tells the runner so. Any other result stands for a
    // report left open, so OnReportClosing is not called.
    if (bodyResult == 0) {
        runner->OnReportClosing();
        return 0;
    }
    // The dialog stays open for the user: it calls attention to itself as the dialog does.
    if (sockets[0].lamp == kLampOn)
        MessageBeep(BeepKind::Plain);
    else
        PlayNamedSound("SystemExclamation");
    return 1;
}

void CHeadlessReport::Finish() {
    AddLogId(kStepComplete);
    SetProgress(100);
    finished = true;
}

int CHeadlessReport::IsAborted() {
    // Each question counts. With abortAfterPolls at 2 the first two answers are 0 and the third
    // and later ones 1; with 0 the first is already 1.
    ++abortPolls;
    return abortAfterPolls >= 0 && abortPolls > abortAfterPolls ? 1 : 0;
}

void CHeadlessReport::SetProgress(int percent) { progress.push_back(std::clamp(percent, 0, 100)); }

void CHeadlessReport::SetStatusId(uint32_t id) {
    statusId = id;
    status = LoadString(id);
}

void CHeadlessReport::SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                                      uint32_t deviceTo) {
    addressLine =
        Format("File:%08X-%08X   Device:%08X-%08X", fileFrom, fileTo, deviceFrom, deviceTo);
}

void CHeadlessReport::SetChecksum(uint32_t value, int digits, int index) {
    if (index < 0 || index >= 8)
        return;
    checksums[index] = value;
    checksumDigits = digits;
    // All eight checksums are kept, but only the one at index 0 becomes the text line.
    if (index == 0)
        checksumText = digits == 8 ? Format("C/S = %08X", value) : Format("C/S = %04X", value);
}

void CHeadlessReport::SetCrc(uint32_t value, int digits) {
    crcText = digits == 8 ? Format("CRC = %08X", value) : Format("CRC = %04X", value);
}

void CHeadlessReport::SetResultText(const std::string& text, int socket, int colour) {
    if (socket < 0 || socket >= 16)
        return;
    sockets[socket].text = text;
    sockets[socket].colour = colour;
    // Tells a socket given an empty text from one given none.
    sockets[socket].textSet = true;
}

void CHeadlessReport::SetLampState(int state, int socket) {
    if (socket < 0 || socket >= 16)
        return;
    sockets[socket].lamp = state;
    sockets[socket].lampSet = true;
}
