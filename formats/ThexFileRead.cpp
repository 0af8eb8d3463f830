#include "formats/ThexFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

CThexFileRead::CThexFileRead(CObjFile* buffer, const char* path) : CNibbleFileRead(buffer, path) {
    SetFormat(FORMAT_TEKTRONIX);
}

int CThexFileRead::ParsePages(int firstPage, int secondPage) {
    SeekTo(0);
    bool compose = StartComposing();
    SetRecordsFound(0);
    if (int result = ParseRecords(firstPage >= 0, secondPage >= 0))
        return result;
    return CFormatRules::EndParse(*this, compose);
}

int CThexFileRead::ParseRecords(bool wantFirst, bool wantSecond) {
    for (;;) {
        // A file must end with its termination record.
        if (!SkipPast('/'))
            return PARSE_EOF_IN_BINARY;
        ResetNibbleSum();
        SetRecordsFound(1);
        uint32_t address = 0, count = 0;
        if (int r = ReadDigits(4, &address))
            return r;
        if (int r = ReadDigits(2, &count))
            return r;
        if (int r = CheckNibbleSum())
            return r;
        ResetNibbleSum();
        if (count == 0)
            return PARSE_OK;
        if (int r = CFormatRules::WidenRange(*this, address, uint64_t{address} + count))
            return r;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t value = 0;
            if (int r = ReadDigits(2, &value))
                return r;
            StoreByte(static_cast<uint8_t>(value), address + i, wantFirst, wantSecond);
        }
        if (int r = CheckNibbleSum())
            return r;
    }
}
