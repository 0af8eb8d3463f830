#pragma once
// The data exchange of dialog fields that every dialog model shares: a 32-bit address typed
// in hexadecimal, the short hexadecimal fields checked as they are typed (fill values, bytes)
// and whole numbers that must lie in a range. An exchange either shows a value in a field's
// text (save false) or takes the text back into the value (save true). A text that is refused
// is reported the way the dialogs always reported it; the caller then keeps its dialog open
// on that field.

#include <cstdint>
#include <string>
#include <string_view>

// True when the text is 1 to maxDigits hexadecimal digits (either case) and nothing else;
// the value is then set.
bool ParseHexDigits(std::string_view text, int maxDigits, uint32_t& value);

// Showing: the text becomes the address as "%08X". Taking: the text, in upper case, must be
// 1 to 8 hexadecimal digits, which become the address; any other text, the empty one
// included, shows "Hexadecimal Address is not valid\nPlease re-enter" and gives false with
// the address unchanged.
bool DDX_HexAddress(bool save, std::string& text, uint32_t& address);

// A hexadecimal field checked at each change: 1 to 4 digits for a word, 1 to 2 for a byte.
// True with the value read. Otherwise the text is put back to the old value ("%04X" or
// "%02X"), an information beep sounds and the result is false.
bool ParseHexEdit(std::string& text, uint32_t& value, bool word);

// Showing: the value as "%d". Taking: an optional sign and decimal digits whose number lies
// from lo to hi; anything else shows "Please enter an integer between lo and hi." and gives
// false with the value unchanged.
bool DDX_IntRange(bool save, std::string& text, int& value, int lo, int hi);
