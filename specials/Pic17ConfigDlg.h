#pragma once
// The PIC17 configuration word (special-function family 25): 16 bits at 0x1FC00 (high byte)
// and 0x1FC01 (low byte) with oscillator, watchdog, processor mode and, for variant 2,
// brown-out. The processor mode also decides the high byte by the variant's rule.

#include "specials/ConfigBits.h"
#include "specials/SpecialBytes.h"

#include <cstdint>
#include <vector>

struct Pic17Field {
    int id;
    int labelId;
    const char* label;
    ConfigSetting setting; // bits of the 16-bit word
};

class CSpecial25Dlg {
public:
    static constexpr uint32_t kAddress = 0x1FC00;

    explicit CSpecial25Dlg(int variant);

    // The rows the variant shows: three for variants 0 and 1, four for 2, none otherwise.
    const std::vector<Pic17Field>& Rows() const { return m_rows; }
    static const std::vector<Pic17Field>& Fields();

    bool Read(ISpecialBytes& bytes);
    // Applies the variant's high-byte rule, then writes both bytes in one transfer.
    bool Write(ISpecialBytes& bytes);

    int Selection(int fieldId) const;
    void Select(int fieldId, int item);
    uint16_t Word() const { return m_word; }

private:
    int m_variant;
    std::vector<Pic17Field> m_rows;
    uint16_t m_word = 0xFFFF;
};
