#pragma once
// The data of the PIC configuration word dialog (special-function families 9 and 30): the 14-bit
// configuration word (and for two variants a second word) decoded into lists, and the
// four-digit user ID. The bytes live at fixed addresses of the object buffer or of the
// programmer's RAM, each word high byte first.

#include "specials/PicWordLayout.h"
#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>

class CPicConfigWord {
public:
    static constexpr uint32_t kIdAddress = 0x4000;
    static constexpr uint32_t kWordAddress = 0x400E;
    static constexpr uint32_t kSecondWordAddress = 0x4010;

    explicit CPicConfigWord(int variant);

    const PicWordLayout& Layout() const { return m_layout; }

    // Reads the ID and the words; on a failed transfer nothing changes.
    bool Load(ISpecialBytes& bytes);
    // Writes what the dialog holds: object buffer order ID then words, RAM order words then
    // ID. False at the first failed transfer.
    bool Store(ISpecialBytes& bytes, bool ramOrder);
    bool IsLoaded() const { return m_loaded; }

    int Selection(PicSetting s) const;
    void Select(PicSetting s, int item);

    // A user edit of the ID text: a valid text becomes the ID; an empty, too long or
    // non-hexadecimal text is refused and false returned, the ID kept.
    bool EditUserId(const std::string& text);
    uint32_t UserId() const;
    std::string UserIdText() const;
    // "Configuration Word:" as last loaded or stored, before the unused bits were cleared.
    std::string WordText() const;

    uint16_t Word() const { return static_cast<uint16_t>(m_words & 0xFFFF); }
    uint16_t SecondWord() const { return static_cast<uint16_t>(m_words >> 16); }

private:
    PicWordLayout m_layout;
    uint32_t m_words = 0; // word 2 in the high half
    uint32_t m_shown = 0;
    std::array<uint8_t, 8> m_id{};
    bool m_loaded = false;
};
