#pragma once
// The fields of TI-Tagged records, read from the text as the reader and the recognition both
// read them. A record is a run of tagged fields from its first tag to its checksum field "7"
// (the 16-bit two's complement of the sum of the record's character codes up to and including
// the "7") and the "F" that ends it with the rest of its line; ":" ends the module. Outside a
// record every character that is no tag is passed over; inside one, such a character breaks
// the record. Fields that load nothing (names, external references, the checksum) are read on
// the way; the reader is given the fields it acts on.

#include <cstdint>

class CObjFileRead;
class CRecordText;

class CTexTokens {
public:
    enum class Kind {
        Load,      // "9": the address of the next data
        Data,      // "B", "C", "T": a data word, two bytes; "*": a data byte
        Warn,      // "J", "M", "W", "X", "Z": the file may hold relocatable code
        Refuse,    // "3"..."6", "E", "G", "N", "P", "U", "V", "Y": relocatable code
        RecordEnd, // "F": a record read whole, its checksum right
        ModuleEnd, // ":"
    };
    struct Field {
        Kind kind = Kind::RecordEnd;
        uint32_t word = 0;
        uint8_t bytes[2] = {};
        uint32_t count = 0;
        // RecordEnd: the record had its checksum field (it was right).
        bool checked = false;
    };

    explicit CTexTokens(CRecordText& text) : m_Text(text) {}

    // The next field the reader acts on: PARSE_OK, or what stops the read:
    // PARSE_EOF_IN_BINARY at the end of the text, PARSE_NOT_THIS_FORMAT at a character that
    // breaks a record or digits that are not hexadecimal, PARSE_BAD_CHECKSUM.
    int Next(Field& field);
    // Read on after the module's end: whether a record that gives data follows.
    bool DataFollows();

    // Whether the text of source, from its start, holds a first record read whole with its
    // checksum right and nothing but text before it. The framing of these records is loose
    // (most letters are tags), so only a checksum that agrees makes a run of text a record.
    static bool HoldsRecord(CObjFileRead& source);

private:
    int ReadChar(int& c);
    int ReadHexByte(unsigned& value);
    int ReadHexWord(unsigned& value);
    int SkipChars(int n);
    // The program's name ("K"): its length (of the whole field), then the rest of it.
    int SkipName();
    int CheckChecksum();
    // The rest of the line after "F", not summed.
    int EndRecord();

    CRecordText& m_Text;
    uint32_t m_nCharSum = 0;
    bool m_bInside = false;
    bool m_bChecked = false;
};
