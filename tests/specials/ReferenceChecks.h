#pragma once
// Checks, with test expectations, that a dialog model at a variant encodes a part's special
// bytes as an independent reference defines them: gputils' device headers for the PIC
// configuration words, avrdude's part descriptions for the AVR fuse and lock bytes. The
// variant is an argument so that the sample database's devices can be checked on the
// variants they carry.

#include <string>

// Special-function families 9 and 30, the 14-bit configuration word.
void ExpectPicWordMatches(const std::string& part, int variant);
// Family 35, the PIC18 configuration bytes.
void ExpectPic18Matches(const std::string& part, int variant);
// Families 8 and 10, the 12-bit configuration word.
void ExpectBaselineMatches(const std::string& part, int family, int variant);
// Family 25, the PIC17 configuration word.
void ExpectPic17Matches(const std::string& part, int variant);
// Family 40: the fuse, lock and calibration bytes behind the EEPROM.
void ExpectAvrFuseMatches(const std::string& part, int variant);
// Family 28: the EEPROM size.
void ExpectFamily28Matches(const std::string& part, int variant);
