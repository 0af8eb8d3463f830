#pragma once
// Faults the emulated programmer can be told to show. One-shot faults clear themselves when
// they have fired.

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

    // The next upload ends with a checksum one off from the true one.
    bool badUploadChecksum = false;
    // The next download sees one data byte changed on the way (its checksum then fails).
    bool corruptDownload = false;

    // During the next download, answer "N" and the letter after this many data bytes.
    int earlyReplyAfter = -1;
    char earlyReplyLetter = 'X';

    // Say nothing at all from now on (switched off, cable pulled).
    bool silent = false;
    // In the next transfer, fall silent after this many 256-byte blocks.
    int silentAfterBlocks = -1;
};
