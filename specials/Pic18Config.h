#pragma once
// The data of the PIC18 configuration dialog: a working copy of the fourteen configuration bytes
// and the eight ID bytes in device order, decoded into the settings, protection boxes and
// User ID of the variant's layout. The object buffer and the programmer's RAM hold every
// word high byte first, so device byte A is stored at A XOR 1.

#include "specials/Pic18Layout.h"
#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>

class CPic18Config {
public:
    explicit CPic18Config(int variant);

    const Pic18Layout& Layout() const { return m_layout; }
    int Variant() const { return m_variant; }

    // Reads every byte into a scratch copy and takes it only when all transfers succeeded.
    // ramOrder: one transfer per byte (the programmer's RAM); else one per run.
    bool Read(ISpecialBytes& bytes);
    // Writes the working copy back: configuration bytes (eight for variants 0 to 2), then the
    // ID in RAM order; ID first in the object buffer. False at the first failed transfer.
    bool Write(ISpecialBytes& bytes, bool ramOrder) const;

    int Selection(int settingId) const;
    void Select(int settingId, int item);
    bool IsChecked(int boxId) const;
    void Check(int boxId, bool checked);

    // A user edit of the User ID: 1 to 8 hexadecimal digits become the ID; anything else is
    // refused (false) and the ID keeps the last accepted value.
    bool EditUserId(const std::string& text);
    std::string UserIdText() const;
    // "Config bytes: FF FF ..." of the working copy.
    std::string ConfigBytesText() const;

    uint8_t ConfigByte(int i) const { return m_config[i]; }
    uint8_t IdByte(int i) const { return m_id[i]; }

private:
    int m_variant;
    Pic18Layout m_layout;
    std::array<uint8_t, kPic18ConfigBytes> m_config;
    std::array<uint8_t, kPic18IdBytes> m_id;
    uint32_t m_lastUserId = 0xFFFFFFFF;
};
