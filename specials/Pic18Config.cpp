#include "specials/Pic18Config.h"

#include "specials/UserIdText.h"

#include <cstdio>

namespace {

// Device byte i of a run that starts at an even address is stored at i XOR 1.
template <size_t N> void ExchangePairs(std::array<uint8_t, N>& run) {
    for (size_t i = 0; i + 1 < N; i += 2)
        std::swap(run[i], run[i + 1]);
}

template <size_t N>
bool ReadRun(ISpecialBytes& bytes, uint32_t address, std::array<uint8_t, N>& run) {
    for (size_t i = 0; i < N; ++i)
        if (!bytes.Read(address + static_cast<uint32_t>(i), &run[i], 1))
            return false;
    ExchangePairs(run);
    return true;
}

template <size_t N>
bool WriteRun(ISpecialBytes& bytes, uint32_t address, std::array<uint8_t, N> run, size_t count) {
    ExchangePairs(run);
    for (size_t i = 0; i < count; ++i)
        if (!bytes.Write(address + static_cast<uint32_t>(i), &run[i], 1))
            return false;
    return true;
}

} // namespace

CPic18Config::CPic18Config(int variant) : m_variant(variant), m_layout(GetPic18Layout(variant)) {
    m_config.fill(0xFF);
    m_id.fill(0xFF);
}

bool CPic18Config::Read(ISpecialBytes& bytes) {
    std::array<uint8_t, kPic18IdBytes> id{};
    std::array<uint8_t, kPic18ConfigBytes> config{};
    if (!ReadRun(bytes, kPic18IdAddress, id) || !ReadRun(bytes, kPic18ConfigAddress, config))
        return false;
    m_id = id;
    m_config = config;
    m_lastUserId = 0;
    for (uint8_t b : m_id)
        m_lastUserId = (m_lastUserId << 4) | (b & 0xFu);
    return true;
}

bool CPic18Config::Write(ISpecialBytes& bytes, bool ramOrder) const {
    const size_t configCount = static_cast<size_t>(Pic18WrittenConfigBytes(m_variant));
    auto config = [&] { return WriteRun(bytes, kPic18ConfigAddress, m_config, configCount); };
    auto id = [&] { return WriteRun(bytes, kPic18IdAddress, m_id, m_id.size()); };
    return ramOrder ? config() && id() : id() && config();
}

int CPic18Config::Selection(int settingId) const {
    const Pic18Setting* s = FindPic18Setting(settingId);
    if (!s)
        return -1;
    if (settingId == kPic18CodeProtectList)
        return (m_config[0] & 1) ? 0 : 1;
    const BitPlaces places = Pic18Places(settingId, m_variant);
    const int item = ItemOfValue(GetPlaces(m_config[s->byte], places), places.Width());
    return item < static_cast<int>(Pic18Items(settingId, m_variant).size()) ? item : -1;
}

void CPic18Config::Select(int settingId, int item) {
    const Pic18Setting* s = FindPic18Setting(settingId);
    if (!s || item < 0 || item >= static_cast<int>(Pic18Items(settingId, m_variant).size()))
        return;
    if (settingId == kPic18CodeProtectList) {
        m_config[0] = item ? 0x00 : 0xFF;
        return;
    }
    const BitPlaces places = Pic18Places(settingId, m_variant);
    m_config[s->byte] = static_cast<uint8_t>(
        SetPlaces(m_config[s->byte], places, ValueOfItem(item, places.Width())));
}

bool CPic18Config::IsChecked(int boxId) const {
    const Pic18Box* box = FindPic18Box(boxId);
    return box && !((m_config[box->byte] >> box->bit) & 1);
}

void CPic18Config::Check(int boxId, bool checked) {
    const Pic18Box* box = FindPic18Box(boxId);
    if (!box)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << box->bit);
    m_config[box->byte] = checked ? (m_config[box->byte] & ~mask) : (m_config[box->byte] | mask);
}

bool CPic18Config::EditUserId(const std::string& text) {
    const auto value = ParseUserId(text, 8);
    if (!value)
        return false;
    m_lastUserId = *value;
    for (int k = 0; k < kPic18IdBytes; ++k)
        m_id[k] = static_cast<uint8_t>(0xF0 | ((*value >> (28 - 4 * k)) & 0xF));
    return true;
}

std::string CPic18Config::UserIdText() const { return FormatUserId(m_lastUserId, 8); }

std::string CPic18Config::ConfigBytesText() const {
    std::string text = "Config bytes:";
    const int count = m_variant <= 2 ? 8 : kPic18ConfigBytes;
    for (int i = 0; i < count; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", m_config[i]);
        text += b;
    }
    return text;
}
