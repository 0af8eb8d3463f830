#pragma once
// The application's profile functions: flat sections directly below the program's key,
// the same keys that CRegistryKey::Open reaches.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

int32_t GetProfileInt(const char* section, const char* entry, int32_t def);
bool WriteProfileInt(const char* section, const char* entry, int32_t value);
std::string GetProfileString(const char* section, const char* entry, const std::string& def = {});
bool WriteProfileString(const char* section, const char* entry, const std::string& value);
// As GetProfileString, for a text read the way a settings key reads it (CRegistryKey): a
// text of more than 199 characters does not fit and gives the default.
std::string GetProfileShortString(const char* section, const char* entry,
                                  const std::string& def = {});
// Removes a value; true when it is gone (or was never there).
bool DeleteProfileValue(const char* section, const char* entry);
bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>& data);
bool WriteProfileBinary(const char* section, const char* entry, const std::vector<uint8_t>& data);
// Runs change on the settings as their file holds them now, no other program writing them
// meanwhile, and writes what it changed at its end: for a value read and written back changed
// (a list with a new entry), which another program may be changing too. False when the write
// failed.
bool UpdateProfile(const std::function<void()>& change);
