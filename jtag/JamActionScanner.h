#pragma once
// The action names a program offers, as the Play JAM dialog lists them: every occurrence of
// the six letters ACTION in any case, anywhere in the text, followed by white space and an
// identifier. The identifier is bounded by the longest JAM name, 32 characters; the rest of a
// longer one is passed over.

#include <cstdint>
#include <string>

class CJamActionScanner {
public:
    static constexpr size_t kMaxName = 32;

    // The text and its highest address (the last byte's offset).
    CJamActionScanner(const char* text, int32_t highAddress) : m_text(text), m_end(highAddress) {}

    // The next action name (possibly empty when no identifier follows); false when no
    // further ACTION is found.
    bool FindNextAction(std::string& name);

private:
    const char* m_text;
    int32_t m_end;
    int32_t m_position = 0;
};
