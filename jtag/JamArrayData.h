#pragma once
// The initial data of arrays: comma lists of expressions for both kinds, and for Boolean
// arrays the packed forms BIN, HEX, RLC and ACA (the LZ-compressed form of the 6-bit
// alphabet). Data that fits the statement buffer is decoded from it; data of a statement
// longer than the buffer is read again from the program text.

#include "jtag/JamRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CJamStatementReader;

// The 6-bit alphabet of RLC and ACA data: 0-9, A-Z, a-z, '_', '@'; -1 for anything else.
int JamAcaCharValue(int c);
// The characters' 6-bit values packed least significant bit first into bytes.
std::vector<uint8_t> JamPackSixBit(const std::string& characters);

class CJamArrayData {
public:
    // Evaluates one element's text: a status, its value and JamExprType.
    using Evaluator = std::function<int(const std::string& text, int32_t& value, int& type)>;

    CJamArrayData(CJamStatementReader& reader, const JamRunContext& context, Evaluator evaluate)
        : m_reader(reader), m_context(context), m_evaluate(std::move(evaluate)) {}

    // The data after '=' (from the statement's index on) into the record's storage.
    int JamReadBooleanArrayData(JamHeapRecord& record, const std::string& statement, size_t from);
    int JamReadIntegerArrayData(JamHeapRecord& record, const std::string& statement, size_t from);

private:
    class Source;
    bool Stapl() const;
    int Encoding(const std::string& statement, size_t from, size_t& dataStart) const;
    int Decode(int encoding, bool boolean, JamHeapRecord& record, Source& source);
    int OpenText(int encoding, JamHeapRecord& record, Source& source);
    int ReadCommaList(JamHeapRecord& record, Source& source, bool boolean);
    int ReadBin(JamHeapRecord& record, Source& source);
    int ReadHex(JamHeapRecord& record, Source& source);
    int ReadRlc(JamHeapRecord& record, Source& source);
    int ReadAca(JamHeapRecord& record, Source& source);
    static void Reverse(JamHeapRecord& record);

    CJamStatementReader& m_reader;
    const JamRunContext& m_context;
    Evaluator m_evaluate;
};
