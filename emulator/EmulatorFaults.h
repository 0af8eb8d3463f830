#pragma once
// Faults the emulated programmer can be told to show. One-shot faults clear themselves when
// they have fired. Faults of one device (a socket that fails its verify or its erase, an
// empty socket, a locked device) belong to the device: see CEmulatedChip.

#include <cstdint>
#include <string>

struct SocketFault {
    int code = -1; // -1: none
    uint32_t value = 0;
};

struct EmulatorFaults {
    // Refuse the next command line (or transfer header) that starts with this text, with
    // "N" and the letter.
    std::string refusePrefix;
    char refuseLetter = 0;

    // The result the next long operation reports for a socket, in place of its own.
    SocketFault sockets[16];
    // The status code the next long operation reports (-1: its own).
    int statusCode = -1;
    // The socket code the status shows after the next download into a device (-1: its own);
    // 20 is a programmer asking for the same data again, until that download starts.
    int downloadSocketCode = -1;

    // The next upload ends with a checksum one off from the true one.
    bool badUploadChecksum = false;
    // The next download sees one data byte changed on the way (its checksum then fails).
    bool corruptDownload = false;
    // The same for the next download whose header starts with this text (a serial number's
    // two bytes, say, and not the image before them).
    std::string corruptPrefix;

    // During the next download, answer "N" and the letter after this many data bytes.
    int earlyReplyAfter = -1;
    char earlyReplyLetter = 'X';

    // Say nothing at all from now on (switched off, cable pulled).
    bool silent = false;
    // The programmer breaks the next transfer off after this many 256-byte blocks and falls
    // silent until it is reset (control code 0).
    int abortAfterBlocks = -1;
    // The adapter is pulled out during the next transfer, after this many 256-byte blocks:
    // nothing goes either way any more (IsUnplugged).
    int unplugAfterBlocks = -1;
    // The adapter is pulled out as the next command line that starts with this text arrives:
    // that line is not answered. (A transfer's header is no command line: unplugAfterBlocks
    // pulls it out during a transfer.)
    std::string unplugPrefix;

    // The answer to the next line breaks off after this many characters; the programmer then
    // sends babbleChar babbleCount times, never ending the line, and says nothing more of
    // that answer.
    int babbleAfter = -1;
    char babbleChar = '*';
    int babbleCount = 4096;
    // The answer to the next line is held back from its character lateFrom on until lateMs
    // have passed on the program's clock (a reply that comes after the host gave up). A reset
    // drops it with the rest of the output.
    int64_t lateMs = -1;
    size_t lateFrom = 0;
};
