#pragma once
// The typed values and read-back texts of the value dialogs: the block protection of family
// 14, the protect register of family 15, the status and vector bytes of family 23, the ST6
// option bytes of family 18 and the AVR EEPROM size of family 28.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Family 14: the high-endurance block (0 to 15) and the protected blocks (first and count,
// each 0 to 15, together at most 16).
std::optional<uint32_t> ValidateHighEnduranceBlock(const std::string& text);
std::optional<std::pair<uint32_t, uint32_t>> ValidateProtectBlocks(const std::string& first,
                                                                   const std::string& count);
std::string HighEnduranceText(uint8_t state);
std::string ProtectedBlocksText(uint8_t first, uint8_t count);

// Family 15: S is half the device size taken as a 16-bit number; the lowest address to lock
// may not exceed it, and the read-back shows the locked address within it.
uint32_t ProtectRegisterLimit(uint32_t deviceSize);
std::optional<uint32_t> ValidateLowestAddress(const std::string& text, uint32_t deviceSize);
std::string LowestLockedText(uint8_t high, uint8_t low, uint32_t deviceSize);

// Family 23: the state bytes the Vireo reads back (status, vector, lock, clock x 12): three
// for variant 0, four for variant 2, none otherwise. Bytes that were not read show "-".
int Family23StateBytes(int variant);
std::array<std::string, 4> Family23StateTexts(const std::array<uint8_t, 4>& state, int read);

// Family 18: the option state of the five option bytes read back, by the variant bits.
std::string St6OptionState(uint32_t variantBits, const std::array<uint8_t, 5>& b);
std::string St6EepromText(uint32_t variantBits);
std::string St6OptionValueText(uint32_t variantBits, const std::array<uint8_t, 5>& b);
