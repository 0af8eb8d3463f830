#pragma once
// Finds sub-records in the transform library ("QE4T1.BIN" and its continuation files) and in
// the E-map file ("QE4E.BIN"). Files are opened from the program folder afresh for every
// lookup; the open stream travels with the result and closes with it.

#include "buffer/BinStream.h"
#include "devices/XformTypes.h"

#include <cstdint>
#include <memory>
#include <string>

// A sub-record found in a transform file: the stream stands at the start of its body.
class CXformRecord {
public:
    CBinInStream& Stream() { return *m_stream; }
    const std::string& Path() const { return m_path; }
    uint32_t BodySize() const { return m_bodySize; }

    // Reads of the body; each sets the stream's failed state at the end of the file.
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    bool Failed() const { return m_stream->fail(); }
    // Shows message 408 with the file's path (a read of the body failed).
    void ReportBadFile() const;

private:
    friend class CTransformLibrary;
    std::unique_ptr<CBinInStream> m_stream;
    std::string m_path;
    uint32_t m_bodySize = 0;
};

enum class XformLookup {
    Found,    // the record's stream stands at the body
    NoRecord, // the entry exists but has no sub-record of that type; nothing shown
    Failed,   // message 407 or 408 shown
};

class CTransformLibrary {
public:
    // The sub-record of type `type` of transform number `number` (1 to 255).
    static XformLookup FindTransform(unsigned number, uint16_t type, CXformRecord& record);
    // The sub-record of type `type` of E-map number `number`.
    static XformLookup FindEMap(unsigned number, uint16_t type, CXformRecord& record);

    // The name of continuation file k (1 is the library itself); empty past digit 9.
    static std::string ContinuationName(unsigned k);

private:
    // Opens a library file of the program folder into the record and reads its head: the
    // version word, which must be version, and the highest number the file holds. False after
    // the message of a file that cannot be opened or is not of that version.
    static bool OpenLibraryFile(CXformRecord& record, const std::string& name, uint16_t version,
                                unsigned& highest);
    static XformLookup FindInEntry(CXformRecord& record, unsigned number, unsigned highest,
                                   uint16_t type);
};
