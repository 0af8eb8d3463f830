#include "specials/StatusByteDlg.h"

#include <cstdio>

namespace {

struct Variant {
    uint8_t showMask;
    uint8_t keepMask;
    std::vector<std::string> items;
};

std::vector<std::string> Locks(std::vector<std::string> fractions, int allLocked,
                               const char* allText) {
    std::vector<std::string> items = {"Unlocked"};
    for (const std::string& f : fractions)
        items.push_back("Lock upper " + f);
    for (int i = 0; i < allLocked; ++i)
        items.emplace_back(allText);
    return items;
}

const Variant* VariantOf(int v) {
    static const std::vector<Variant> variants = {
        {0x0C, 0xF3, Locks({"1/4", "1/2"}, 1, "Lock all")},
        {0x8C, 0xF3, Locks({"1/4", "1/2"}, 1, "Lock all")},
        {0x8C, 0xF3, Locks({"1/4", "1/2"}, 1, "-Invalid-")},
        {0x9C, 0xE3, Locks({"1/8", "1/4", "1/2"}, 4, "All locked")},
        {0x9C, 0xE3, Locks({"1/32", "1/16", "1/8", "1/4", "1/2"}, 2, "All locked")},
        {0x9C, 0xE3, Locks({"1/64", "1/32", "1/16", "1/8", "1/4", "1/2"}, 1, "All locked")},
        {0x9C, 0xE3, Locks({"1/16", "1/8", "1/4", "1/2"}, 3, "All locked")},
        {0xBC, 0xC3,
         Locks({"1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2"}, 8, "All locked")},
    };
    return v >= 0 && v < static_cast<int>(variants.size()) ? &variants[v] : nullptr;
}

} // namespace

CSpecial16Dlg::CSpecial16Dlg(int variant) : m_variant(variant) {
    if (const Variant* v = VariantOf(variant))
        m_items = v->items;
}

bool CSpecial16Dlg::Read(ISpecialBytes& bytes, uint32_t address) {
    uint8_t status = 0;
    if (!bytes.Read(address, &status, 1))
        return false;
    const Variant* v = VariantOf(m_variant);
    m_status = v ? static_cast<uint8_t>(status & v->showMask) : status;
    return true;
}

bool CSpecial16Dlg::Write(ISpecialBytes& bytes, uint32_t address) const {
    return bytes.Write(address, &m_status, 1);
}

int CSpecial16Dlg::LockSelection() const {
    const int item = (m_status >> 2) & 0x0F;
    return item < static_cast<int>(m_items.size()) ? item : -1;
}

void CSpecial16Dlg::SelectLock(int item) {
    const Variant* v = VariantOf(m_variant);
    if (!v || item < 0 || item >= static_cast<int>(m_items.size()))
        return;
    m_status = static_cast<uint8_t>((m_status & v->keepMask) | (4 * item));
}

void CSpecial16Dlg::SetWriteProtect(bool on) {
    m_status = static_cast<uint8_t>(on ? (m_status | 0x80) : (m_status & 0x7F));
}

std::string CSpecial16Dlg::StatusText() const {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", m_status);
    return text;
}
