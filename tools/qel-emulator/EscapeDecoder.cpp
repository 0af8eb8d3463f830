/*
 * Decodes the stream with one pending flag: 9B 9B 9B 05 yields None, Data 9B, None, Control 05.
 */
#include "tools/qel-emulator/EscapeDecoder.h"

CEscapeDecoder::Item CEscapeDecoder::Feed(uint8_t byte) {
    if (!m_pending) {
        if (byte == kEscape) {
            m_pending = true;
            return {};
        }
        return {Kind::Data, byte};
    }
    m_pending = false;
    if (byte == kEscape)
        return {Kind::Data, kEscape};
    return {Kind::Control, byte};
}
