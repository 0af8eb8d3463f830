#pragma once
// How a record format frames one record after its mark, as its reader reads it. The reader and
// the recognition of the format in a file whose name lists none ask the same grammar: the
// recognition takes a file for records of the format when the grammar finds a whole record
// with nothing but text before it, and the reader passes over, as text, a mark within a line
// of text that starts no whole record ("12:30" in a comment, "and/or", "100%").

#include <cstdint>

class CRecordText;

class CRecordGrammar {
public:
    virtual ~CRecordGrammar() = default;
    // The character every record starts with.
    virtual uint8_t Mark() const = 0;
    // Reads, from just after a mark, the record the mark starts: true when every field the
    // reader reads is there. The read position is left where the reading stopped.
    virtual bool ReadsWhole(CRecordText& text) const = 0;
};

// The grammar of a format whose record class reads one record from just after its mark
// (Record::kMark): a mark starts a whole record where Record::Read reads every field (PARSE_OK,
// 0) and the record is one the recognition may take (Record::Whole).
template <class Record> class CRecordClassGrammar final : public CRecordGrammar {
public:
    uint8_t Mark() const override { return Record::kMark; }
    bool ReadsWhole(CRecordText& text) const override {
        Record record;
        return record.Read(text) == 0 && record.Whole();
    }
};
