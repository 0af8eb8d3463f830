#pragma once
// Faults of an emulated programmer given as text, on the command line of qel-emulator and at
// its console:
//
//   late[=MS[@FROM]]   the answer to the next line comes MS later (default: 1 s after the
//                      link timeout), from its character FROM on
//   babble[=N]         the answer to the next line breaks off after N characters into bytes
//                      without a line feed
//   unplug[=BLOCKS]    the adapter is pulled out during the next transfer, after BLOCKS
//                      blocks of 256 bytes (default 1)
//   unplugat=PREFIX    the adapter is pulled out as the next command line starting with
//                      PREFIX arrives (not a transfer's header: see unplug)
//   break[=BLOCKS]     the programmer breaks the next transfer off and falls silent
//   silent             the programmer says nothing any more
//   refuse=PREFIX:L    the next line starting with PREFIX is refused with "N" and L
//   badsum             the next upload ends with a wrong checksum
//   corrupt[=PREFIX]   a byte of the next download (whose header starts with PREFIX)
//                      changes on the way
//   status=CODE        the next long operation reports this status code
//   S:verify           the device in socket S fails only its verify
//   S:erase            the device in socket S fails to erase
//   S:empty            socket S is empty
//   S:fitted           a fresh blank device of the same kind goes into socket S, in place of
//                      what it held
//   S:locked           the device in socket S is locked
//   S:code=CODE[:V]    the next long operation reports socket S with this result code
//   S:signature=CODE   the device in socket S identifies itself with this device code
//
// S is a socket number from 0; "copy" is the copy socket of a gang programmer.

#include <string>

class CEmulatedPelican;
class CProgrammerEmulator;

// Applies the fault; false with the reason when the text names none.
bool ApplyFault(CProgrammerEmulator& emulator, const std::string& text, std::string& error);
// A Pelican's faults are those of its one socket: "0:empty" and "0:fitted".
bool ApplyPelicanFault(CEmulatedPelican& pelican, const std::string& text, std::string& error);
