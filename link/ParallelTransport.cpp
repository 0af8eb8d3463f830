/*
 * Turns each driver request into the port's result codes. A request can fail in two ways: the call
 * itself returns false, or it goes through and the status word reports failure. Byte and block
 * transfers answer both with a code alone, while requests whose result has no room for an error
 * also show the driver message. The inherited PutS walk comes back here through ReadyState, IsC
 * and PutC.
 */
#include "link/ParallelTransport.h"

#include "link/LinkMessages.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
void ReportDriverFailure() { ErrorBoxLastError(IDS_COMM_MODULE_REPORTS); }
} // namespace

int CParallelTransport::PutC(uint8_t byte) {
    uint32_t status = 0;
    if (!m_driver.SendByte(byte, status) || status == kDriverStatusFailed)
        return kPutFailed;
    return status == kDriverStatusPeerTalking ? kPutPeerTalking : kPutOk;
}

int CParallelTransport::PutCtrlAndFlush(int code) {
    uint32_t status = 0;
    if (!m_driver.SendControl(code, status)) {
        ReportDriverFailure();
        return 0;
    }
    // A programmer with a byte waiting still counts as sent here; only the failed status gives 0.
    return status == kDriverStatusFailed ? 0 : 1;
}

int CParallelTransport::GetC() {
    // A failed request and an empty line both come back negative, so a caller that drains input
    // simply stops.
    int32_t value = -1;
    if (!m_driver.ReceiveByte(value))
        return -1;
    return value;
}

int CParallelTransport::IsC() {
    uint32_t waiting = 0;
    if (!m_driver.ByteWaiting(waiting)) {
        ReportDriverFailure();
        return 0;
    }
    return waiting != 0;
}

int CParallelTransport::PutBuf(const uint8_t* data, uint32_t& count) {
    uint32_t status = 0, sent = 0;
    // A request for 300 bytes sends at most 256; the caller must read count and send the rest
    // itself.
    const uint32_t wanted = std::min(count, kMaxBlock);
    if (!m_driver.SendBlock(data, wanted, status, sent) || status == kDriverStatusFailed)
        return kBufFailed;
    // Set also when the programmer began a reply, so the caller knows how far the block got; on
    // failure count keeps its old value.
    count = std::min(sent, wanted);
    return status == kDriverStatusPeerTalking ? kBufPeerTalking : kBufOk;
}

int CParallelTransport::GetBuf(uint8_t* data, uint32_t& count) {
    uint32_t received = 0;
    const uint32_t wanted = std::min(count, kMaxBlock);
    if (!m_driver.ReceiveBlock(data, wanted, received))
        return kBufFailed;
    count = std::min(received, wanted);
    return kBufOk;
}

int CParallelTransport::ClearChecksum() {
    // Without a claimed port the driver is not asked and no message appears.
    if (!m_claimed)
        return 0;
    if (!m_driver.ClearChecksum()) {
        ReportDriverFailure();
        return 0;
    }
    return 1;
}

uint32_t CParallelTransport::GetChecksum() {
    uint32_t sum = 0;
    if (!m_driver.ReadChecksum(sum)) {
        ReportDriverFailure();
        // The returned 0 looks the same as a true sum of 0; only the message tells them apart.
        return 0;
    }
    return sum;
}

// Stays silent on failure, so the PutS walk can poll it and return kPutFailed without a message
// box; IsReadyToSend adds the message.
int CParallelTransport::ReadyState() {
    uint32_t ready = 0;
    if (!m_driver.ReadyToSend(ready))
        return -1;
    return ready != 0 ? 1 : 0;
}

int CParallelTransport::IsReadyToSend() {
    int state = ReadyState();
    if (state < 0) {
        ReportDriverFailure();
        return 0;
    }
    return state;
}

int CParallelTransport::RawReceive(uint8_t* data, uint32_t& count, uint32_t& received) {
    uint32_t got = 0;
    const uint32_t wanted = std::min(count, kMaxBlock);
    if (!m_driver.RawReceive(data, wanted, got)) {
        // Unlike GetBuf, a failure here clears both counts.
        count = received = 0;
        return kBufFailed;
    }
    count = received = std::min(got, wanted);
    return kBufOk;
}

int CParallelTransport::WritePortRegister(int reg, int value) {
    return m_driver.WriteRegister(static_cast<uint32_t>(reg), static_cast<uint32_t>(value)) ? 1 : 0;
}

int CParallelTransport::ReadPortRegister(int reg, int& value) {
    uint32_t v = 0;
    if (!m_driver.ReadRegister(static_cast<uint32_t>(reg), v))
        return 0;
    value = static_cast<int>(v);
    return 1;
}
