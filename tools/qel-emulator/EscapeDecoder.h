#pragma once
// Splits the escaped output stream of the usb library into data bytes and link control
// codes: 0x9B 0x9B is the data byte 0x9B, 0x9B n any other n is control code n. A pair may
// be split across writes.

#include <cstdint>

class CEscapeDecoder {
public:
    static constexpr uint8_t kEscape = 0x9B;

    enum class Kind { None, Data, Control };
    struct Item {
        Kind kind = Kind::None;
        uint8_t value = 0;
    };

    // Takes one byte of the stream; returns the data byte or control code it completes.
    Item Feed(uint8_t byte);
    // True while an escape waits for its second byte.
    bool Pending() const { return m_pending; }
    void Reset() { m_pending = false; }

private:
    bool m_pending = false;
};
