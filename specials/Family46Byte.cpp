#include "specials/Family46Byte.h"

#include "specials/UserIdText.h"

bool CFamily46Byte::EditByte(const std::string& text) {
    if (text.empty())
        return true;
    const auto value = ParseUserId(text, 2);
    if (!value)
        return false;
    m_value = static_cast<uint8_t>(*value);
    return true;
}
