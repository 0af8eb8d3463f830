#pragma once
// The hex edits of the view's dialogs (addresses, fill values): every keystroke is checked,
// and a text that is not 1 to n hex digits of a value in range gives the last good value back
// with a beep, so that the edit never holds anything OK could not take.

#include <cstdint>
#include <string>

namespace HexEntry {

// What an edit shows after the user changed its text, and whether the change was refused
// with a beep (the last good value then comes back).
struct Result {
    std::string text;
    bool refused = false;
};

// The value of 1 to digits hex digits (either case); false for anything else.
bool Read(const std::string& text, int digits, uint32_t& value);
// The value as digits upper-case hex digits, zero-filled.
std::string Shown(uint32_t value, int digits);
// A keystroke in an edit of up to digits digits whose value may not pass maximum: a good
// text becomes value and is shown upper-cased; any other puts the last good value back.
Result Edit(const std::string& text, int digits, uint32_t maximum, uint32_t& value);

} // namespace HexEntry
