#include "emulator/EmulatorTransport.h"

#include <algorithm>

int CEmulatorTransport::ReadyState() {
    if (failing)
        return -1;
    // A programmer that is talking does not take bytes.
    return Parallel() && m_emulator.OutputWaiting() ? 0 : 1;
}

int CEmulatorTransport::PutC(uint8_t byte) {
    if (failing)
        return kPutFailed;
    m_emulator.HostByte(byte);
    return Parallel() && m_emulator.OutputWaiting() ? kPutPeerTalking : kPutOk;
}

int CEmulatorTransport::PutCtrlAndFlush(int code) {
    if (failing)
        return 0;
    m_emulator.HostControl(code);
    return 1;
}

int CEmulatorTransport::PutS(const char* text) {
    return Parallel() ? PutSByCharacter(text) : PutSUntilReturn(text);
}

int CEmulatorTransport::GetC() { return m_emulator.ReadByte(); }

int CEmulatorTransport::PutBuf(const uint8_t* data, uint32_t& count) {
    blocks.push_back(count);
    if (failing)
        return kBufFailed;
    const uint32_t wanted = std::min(count, kMaxBlock);
    for (uint32_t i = 0; i < wanted; ++i) {
        if (Parallel() && m_emulator.OutputWaiting()) {
            count = i;
            return kBufPeerTalking;
        }
        m_emulator.HostByte(data[i]);
        m_checksum += data[i];
    }
    count = wanted;
    return kBufOk;
}

int CEmulatorTransport::GetBuf(uint8_t* data, uint32_t& count) {
    const size_t got = m_emulator.Read(data, std::min(count, kMaxBlock));
    for (size_t i = 0; i < got; ++i)
        m_checksum += data[i];
    count = static_cast<uint32_t>(got);
    return kBufOk;
}
