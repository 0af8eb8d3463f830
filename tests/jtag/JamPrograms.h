/*
 * Builds the texts of a JAM and a STAPL program that write the same list of words into the
 * emulated ISP memory and read them back. Both end with exit code 11 at a difference, so a test
 * can tell a failed comparison from a failed run. Two helpers then alter a finished text: one
 * converts its line ends, the other appends a CRC statement. When both are wanted, the conversion
 * comes first, because the stamp takes its line end from the text.
 */
#pragma once
// Test programs for the emulated chain (an ISP device nearest TDI, IR 8 bits; a boundary-scan
// device nearest TDO, IR 6 bits), written from the language's grammar.

#include "formats/Crc16X25.h"
#include "tests/jtag/JamEncoders.h"

#include <cstdio>
#include <string>
#include <vector>

// The words the programs put into the ISP memory.
inline const std::vector<uint16_t>& PatternWords() {
    // The programs below spell out the sizes that follow from this list: WORDS = 8, arrays of 8
    // and 128 packed bits. A change in the number of words must be made there too.
    static const std::vector<uint16_t> words = {0x1234, 0x5678, 1, 2, 3, 0xFFFF, 0, 0xABCD};
    return words;
}

// JAM: programs the words and reads them back; exit 11 at the first difference.
inline std::string JamProgramAndVerify(int programWaitUs = 100) {
    // JAM lists array values from element 0 up, so the text begins "4660, 22136, 1". The empty
    // string test keeps a comma from leading the list.
    std::string data;
    for (uint16_t w : PatternWords())
        data += (data.empty() ? "" : ", ") + std::to_string(w);
    // Each word is spread over W bit by bit, element 0 taking bit 0, and read back as R[15..0], so
    // that element 15 is the highest bit again. PADDING accounts for the second device: one data
    // bit and six instruction bits.
    return "' Program and verify the ISP memory of the first device\n"
           "NOTE \"DEVICE\" \"QL64ISP\";\n"
           "INTEGER WORDS = 8;\n"
           "INTEGER DATA[8] = " +
           data +
           ";\n"
           "INTEGER I;\nINTEGER B;\n"
           "BOOLEAN W[16];\nBOOLEAN R[16];\nBOOLEAN Z[16];\n"
           "PADDING 1, 0, 6, 0;     ' the second device in BYPASS\n"
           "IRSCAN 8, 10;           ' ISP_ENABLE\n"
           "IRSCAN 8, 12;           ' ISP_ERASE\n"
           "WAIT 100000 USEC;\n"
           "IRSCAN 8, 13;           ' ISP_ADDRESS\n"
           "DRSCAN 6, 00;\n"
           "IRSCAN 8, 14;           ' ISP_PROGRAM\n"
           "FOR I = 0 TO WORDS - 1;\n"
           "    FOR B = 0 TO 15;\n"
           "        LET W[B] = ((DATA[I] >> B) & 1) == 1;\n"
           "    NEXT B;\n"
           "    DRSCAN 16, W[0..15];\n"
           "    WAIT " +
           std::to_string(programWaitUs) +
           " USEC;\n"
           "NEXT I;\n"
           "IRSCAN 8, 13;\n"
           "DRSCAN 6, 00;\n"
           "IRSCAN 8, 15;           ' ISP_READ\n"
           "FOR I = 0 TO WORDS - 1;\n"
           "    DRSCAN 16, Z[0..15], CAPTURE R[0..15];\n"
           "    IF INT(R[15..0]) != DATA[I] THEN EXIT 11;\n"
           "NEXT I;\n"
           "IRSCAN 8, 11;           ' ISP_DISABLE\n"
           "EXIT 0;\n";
}

// STAPL: actions over procedures and a data block that holds the words twice, as integers
// and as compressed bits. Names are the program's: two procedures cannot declare one name.
inline std::string StaplProgramAndVerify() {
    // STAPL lists array values from the highest element down, so the words are walked backwards:
    // "43981, 0, 65535" comes first and 4660 last, which leaves 4660 in WORD[0].
    std::string words;
    for (auto it = PatternWords().rbegin(); it != PatternWords().rend(); ++it)
        words += (words.empty() ? "" : ", ") + std::to_string(*it);
    std::vector<uint8_t> bytes;
    // Low byte first, so 0x1234 becomes 0x34, 0x12 and word K fills the bits 16 * K to 16 * K + 15
    // of PACKED.
    for (uint16_t w : PatternWords()) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    // PROG writes from the integers and VERIFY compares with the compressed bits, so an error in
    // either form ends in exit 11. For K = 1 the slice is PACKED[31..16], the word 0x5678. IDCODE
    // sets PREIR and PREDR itself because its action runs without ENTER.
    return "NOTE \"CREATOR\" \"Qel tests\";\n"
           "NOTE \"DEVICE\" \"QL64ISP\";\n"
           "ACTION PROGRAM \"Program and verify\" = ENTER, ERASE, PROG, VERIFY OPTIONAL, LEAVE;\n"
           "ACTION VERIFY = ENTER, VERIFY, LEAVE;\n"
           "ACTION READ_IDCODE = IDCODE;\n"
           "DATA PATTERN;\n"
           "    INTEGER WORDS = 8;\n"
           "    INTEGER WORD[8] = " +
           words +
           "; ' written highest first\n"
           "    BOOLEAN PACKED[128] = @" +
           EncodeAca(bytes, true) +
           ";\n"
           "ENDDATA;\n"
           "PROCEDURE ENTER;\n"
           "    PREIR 6;\n    PREDR 1;\n"
           "    IRSCAN 8, $10;\n"
           "ENDPROC;\n"
           "PROCEDURE ERASE;\n"
           "    IRSCAN 8, $12;\n"
           "    WAIT 100000 USEC;\n"
           "ENDPROC;\n"
           "PROCEDURE PROG USES PATTERN;\n"
           "    INTEGER I;\n"
           "    IRSCAN 8, $13;\n    DRSCAN 6, $00;\n"
           "    IRSCAN 8, $14;\n"
           "    FOR I = 0 TO WORDS - 1;\n"
           "        DRSCAN 16, BOOL(WORD[I]);\n"
           "        WAIT 100 USEC;\n"
           "    NEXT I;\n"
           "ENDPROC;\n"
           "PROCEDURE VERIFY USES PATTERN;\n"
           "    INTEGER K;\n    BOOLEAN OK;\n"
           "    IRSCAN 8, $13;\n    DRSCAN 6, $00;\n"
           "    IRSCAN 8, $15;\n"
           "    FOR K = 0 TO WORDS - 1;\n"
           "        DRSCAN 16, $0000, COMPARE PACKED[16 * K + 15..16 * K], $FFFF, OK;\n"
           "        IF !OK THEN EXIT 11;\n"
           "    NEXT K;\n"
           "ENDPROC;\n"
           "PROCEDURE LEAVE;\n"
           "    IRSCAN 8, $11;\n"
           "ENDPROC;\n"
           "PROCEDURE IDCODE;\n"
           "    BOOLEAN ID[32];\n    BOOLEAN SAME_ID;\n"
           "    PREIR 6;\n    PREDR 1;\n"
           "    IRSCAN 8, $01;\n"
           "    DRSCAN 32, $00000000, CAPTURE ID[31..0];\n"
           "    DRSCAN 32, $00000000, COMPARE $25A1778B, $FFFFFFFF, SAME_ID;\n"
           "    IF !SAME_ID THEN EXIT 2;\n"
           "    EXPORT \"IDCODE\", INT(ID[31..0]);\n"
           "ENDPROC;\n";
}

// The text with a CRC statement over it, computed by the checksum of the file formats.
inline std::string WithCrc(const std::string& text) {
    CCrc16X25 crc;
    for (char c : text)
        if (c != '\r')
            crc.Update(static_cast<uint8_t>(c));
    char line[16];
    // Four digits with leading zeros, as the CRC check demands. The text must end in white space,
    // normally a line end, or the word CRC would not be recognized as a statement.
    std::snprintf(line, sizeof line, "CRC %04X;", crc.Get());
    const bool crlf = text.find("\r\n") != std::string::npos;
    return text + line + (crlf ? "\r\n" : "\n");
}

// Expects bare line feeds; a text that already has carriage returns would get a second one on each
// such line.
inline std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
