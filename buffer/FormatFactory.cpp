#include "buffer/FormatFactory.h"

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "formats/BinFileRead.h"
#include "formats/BinFileWrite.h"
#include "formats/IhexFileRead.h"
#include "formats/IhexFileWrite.h"
#include "formats/JedFileRead.h"
#include "formats/JedFileWrite.h"
#include "formats/MhexFileRead.h"
#include "formats/MhexFileWrite.h"
#include "formats/PofFileRead.h"
#include "formats/PofFileWrite.h"
#include "formats/XsvfFileRead.h"
#include "formats/XsvfFileWrite.h"

#include <iterator>

namespace {

// One row per format code; adding a format fills in its row.
constexpr FormatClasses kFormats[] = {
    // Binary image
    {FORMAT_BINARY, MakeReader<CBinFileRead>, MakeWriter<CBinFileWrite>},
    // Holtek OTP (saved as Intel hex)
    {FORMAT_HOLTEK, nullptr, MakeWriter<CIhexFileWrite>},
    // Intel hex
    {FORMAT_INTEL_HEX, MakeReader<CIhexFileRead>, MakeWriter<CIhexFileWrite>},
    // Motorola S-records
    {FORMAT_MOTOROLA_HEX, MakeReader<CMhexFileRead>, MakeWriter<CMhexFileWrite>},
    // Intel hex for M34280
    {FORMAT_M34280_HEX, nullptr, nullptr},
    // Assembler listing
    {FORMAT_ASM_HEX, nullptr, nullptr},
    // C source
    {FORMAT_C_SOURCE, nullptr, nullptr},
    // Free-format hexadecimal
    {FORMAT_FREE_HEX, nullptr, nullptr},
    // Free-format decimal
    {FORMAT_FREE_DECIMAL, nullptr, nullptr},
    // Intel 8080 absolute object
    {FORMAT_INTEL_8080, nullptr, nullptr},
    // Intel 8086 absolute object
    {FORMAT_INTEL_8086, nullptr, nullptr},
    // Intel 80286 absolute object
    {FORMAT_INTEL_80286, nullptr, nullptr},
    // Texas Instruments tagged object
    {FORMAT_TEXAS_TAGS, nullptr, nullptr},
    // Tektronix hex
    {FORMAT_TEKTRONIX, nullptr, nullptr},
    // Extended Tektronix hex
    {FORMAT_EXT_TEKTRONIX, nullptr, nullptr},
    // JEDEC fuse map
    {FORMAT_JEDEC, MakeReader<CJedFileRead>, MakeWriter<CJedFileWrite>},
    // POF (the writer saves the buffer's exact variant)
    {FORMAT_POF, MakeReader<CPofFileRead>, MakeWriter<CPofFileWrite>},
    // POF, variant 7
    {FORMAT_POF_7, MakePofReader<FORMAT_POF_7>, nullptr},
    // POF, variant 17
    {FORMAT_POF_17, MakePofReader<FORMAT_POF_17>, nullptr},
    // JAM/STAPL
    {FORMAT_JAM, nullptr, nullptr},
    // XSVF
    {FORMAT_XSVF, MakeReader<CXsvfFileRead>, MakeWriter<CXsvfFileWrite>},
};

CFormatFactory::WriterHook& Hook() {
    static CFormatFactory::WriterHook hook;
    return hook;
}

} // namespace

const FormatClasses* CFormatFactory::Find(int code) {
    for (const FormatClasses& row : kFormats)
        if (row.code == code)
            return &row;
    return nullptr;
}

std::unique_ptr<CObjFileRead> CFormatFactory::CreateReader(int code, CObjFile* buffer,
                                                           const char* path) {
    const FormatClasses* row = Find(code);
    if (!row || !row->reader)
        return nullptr;
    return row->reader(buffer, path);
}

std::unique_ptr<CObjFileWrite> CFormatFactory::CreateWriter(int code, CObjFile* buffer) {
    if (Hook())
        if (auto writer = Hook()(code, buffer))
            return writer;
    const FormatClasses* row = Find(code);
    if (!row || !row->writer)
        return nullptr;
    return row->writer(buffer);
}

bool CFormatFactory::HasReader(int code) {
    const FormatClasses* row = Find(code);
    return row && row->reader;
}

bool CFormatFactory::HasWriter(int code) {
    const FormatClasses* row = Find(code);
    return row && row->writer;
}

void CFormatFactory::SetWriterHook(WriterHook hook) { Hook() = std::move(hook); }
