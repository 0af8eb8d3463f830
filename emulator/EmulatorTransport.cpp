/*
 * Carries the host's link primitives to the emulator by direct calls, counting the bytes both
 * ways. Data bytes first wait in WaitUntilTaken, while control codes go straight through. In
 * parallel mode, output waiting in the emulator also interrupts sending. PutBuf and GetBuf share
 * one running checksum, so it has to be cleared between transfers.
 */
#include "emulator/EmulatorTransport.h"

#include "link/LinkTimeout.h"

#include <algorithm>

int CEmulatorTransport::ReadyState() {
    if (Failing())
        return -1;
    // A programmer that is talking does not take bytes.
    return Parallel() && m_emulator.OutputWaiting() ? 0 : 1;
}

bool CEmulatorTransport::WaitUntilTaken() {
    CLinkDeadline deadline;
    while (!m_emulator.TakesData()) {
        if (Failing() || deadline.Expired())
            return false;
        deadline.Idle();
    }
    // The link may have failed during the wait, so it is tested once more.
    return !Failing();
}

int CEmulatorTransport::PutC(uint8_t byte) {
    if (Failing() || !WaitUntilTaken())
        return kPutFailed;
    m_emulator.HostByte(byte);
    ++bytesToProgrammer;
    // The byte has been delivered even when the result is kPutPeerTalking, so it must not be sent
    // again.
    return Parallel() && m_emulator.OutputWaiting() ? kPutPeerTalking : kPutOk;
}

int CEmulatorTransport::PutCtrlAndFlush(int code) {
    if (Failing())
        return 0;
    m_emulator.HostControl(code);
    ++bytesToProgrammer;
    return 1;
}

int CEmulatorTransport::PutS(const char* text) {
    return Parallel() ? PutSByCharacter(text) : PutSUntilReturn(text);
}

int CEmulatorTransport::GetC() {
    if (Failing())
        return kGetLinkGone;
    const int c = m_emulator.ReadByte();
    bytesFromProgrammer += c >= 0 ? 1 : 0;
    return c;
}

int CEmulatorTransport::PutBuf(const uint8_t* data, uint32_t& count) {
    blocks.push_back(count);
    // More than kMaxBlock bytes are cut without an error; callers have to go by the count handed
    // back.
    const uint32_t wanted = std::min(count, kMaxBlock);
    for (uint32_t i = 0; i < wanted; ++i) {
        if (Failing() || !WaitUntilTaken()) {
            count = i;
            return kBufFailed;
        }
        // Tested before sending, so byte i has not gone out and count is exactly the number
        // delivered.
        if (Parallel() && m_emulator.OutputWaiting()) {
            count = i;
            return kBufPeerTalking;
        }
        m_emulator.HostByte(data[i]);
        m_checksum += data[i];
        ++bytesToProgrammer;
    }
    count = wanted;
    return kBufOk;
}

int CEmulatorTransport::GetBuf(uint8_t* data, uint32_t& count) {
    if (Failing()) {
        count = 0;
        return kBufFailed;
    }
    const size_t got = m_emulator.Read(data, std::min(count, kMaxBlock));
    for (size_t i = 0; i < got; ++i)
        m_checksum += data[i];
    count = static_cast<uint32_t>(got);
    bytesFromProgrammer += got;
    return kBufOk;
}
