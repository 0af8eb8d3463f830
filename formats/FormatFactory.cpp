#include "formats/FormatFactory.h"

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "formats/BinFileRead.h"
#include "formats/BinFileWrite.h"
#include "formats/CSrcFileRead.h"
#include "formats/CSrcFileWrite.h"
#include "formats/DbFileRead.h"
#include "formats/DbFileWrite.h"
#include "formats/EThxFileRead.h"
#include "formats/EThxFileWrite.h"
#include "formats/FFdcFileWrite.h"
#include "formats/FFhxFileWrite.h"
#include "formats/FfdcFileRead.h"
#include "formats/FfhxFileRead.h"
#include "formats/HoltFileRead.h"
#include "formats/I286FileRead.h"
#include "formats/I286FileWrite.h"
#include "formats/I80FileRead.h"
#include "formats/I80FileWrite.h"
#include "formats/I86FileRead.h"
#include "formats/I86FileWrite.h"
#include "formats/IhexFileRead.h"
#include "formats/IhexFileWrite.h"
#include "formats/JamFileRead.h"
#include "formats/JamFileWrite.h"
#include "formats/JedFileRead.h"
#include "formats/JedFileWrite.h"
#include "formats/MhexFileRead.h"
#include "formats/MhexFileWrite.h"
#include "formats/MithexFileRead.h"
#include "formats/MithexFileWrite.h"
#include "formats/PofFileRead.h"
#include "formats/PofFileWrite.h"
#include "formats/TexFileRead.h"
#include "formats/TexFileWrite.h"
#include "formats/ThexFileRead.h"
#include "formats/ThexFileWrite.h"
#include "formats/XsvfFileRead.h"
#include "formats/XsvfFileWrite.h"

#include <iterator>

namespace {

// One row per format code; adding a format fills in its row.
constexpr FormatClasses kFormats[] = {
    // Binary image
    {FORMAT_BINARY, MakeReader<CBinFileRead>, MakeWriter<CBinFileWrite>},
    // Holtek OTP (saved as Intel hex)
    {FORMAT_HOLTEK, MakeReader<CHoltFileRead>, MakeWriter<CIhexFileWrite>},
    // Intel hex
    {FORMAT_INTEL_HEX, MakeReader<CIhexFileRead>, MakeWriter<CIhexFileWrite>},
    // Motorola S-records
    {FORMAT_MOTOROLA_HEX, MakeReader<CMhexFileRead>, MakeWriter<CMhexFileWrite>},
    // Intel hex for M34280
    {FORMAT_M34280_HEX, MakeReader<CMithexFileRead>, MakeWriter<CMithexFileWrite>},
    // Assembler listing
    {FORMAT_ASM_HEX, MakeReader<CDbFileRead>, MakeWriter<CDbFileWrite>},
    // C source
    {FORMAT_C_SOURCE, MakeReader<CCSrcFileRead>, MakeWriter<CCSrcFileWrite>},
    // Free-format hexadecimal
    {FORMAT_FREE_HEX, MakeReader<CFfhxFileRead>, MakeWriter<CFFhxFileWrite>},
    // Free-format decimal
    {FORMAT_FREE_DECIMAL, MakeReader<CFfdcFileRead>, MakeWriter<CFFdcFileWrite>},
    // Intel 8080 absolute object
    {FORMAT_INTEL_8080, MakeReader<CI80FileRead>, MakeWriter<CI80FileWrite>},
    // Intel 8086 absolute object
    {FORMAT_INTEL_8086, MakeReader<CI86FileRead>, MakeWriter<CI86FileWrite>},
    // Intel 80286 absolute object
    {FORMAT_INTEL_80286, MakeReader<CI286FileRead>, MakeWriter<CI286FileWrite>},
    // Texas Instruments tagged object
    {FORMAT_TEXAS_TAGS, MakeReader<CTexFileRead>, MakeWriter<CTexFileWrite>},
    // Tektronix hex
    {FORMAT_TEKTRONIX, MakeReader<CThexFileRead>, MakeWriter<CThexFileWrite>},
    // Extended Tektronix hex
    {FORMAT_EXT_TEKTRONIX, MakeReader<CEThxFileRead>, MakeWriter<CEThxFileWrite>},
    // JEDEC fuse map
    {FORMAT_JEDEC, MakeReader<CJedFileRead>, MakeWriter<CJedFileWrite>},
    // POF (the writer saves the buffer's exact variant)
    {FORMAT_POF, MakeReader<CPofFileRead>, MakeWriter<CPofFileWrite>},
    // POF, variant 7
    {FORMAT_POF_7, MakePofReader<FORMAT_POF_7>, nullptr},
    // POF, variant 17
    {FORMAT_POF_17, MakePofReader<FORMAT_POF_17>, nullptr},
    // JAM/STAPL
    {FORMAT_JAM, MakeReader<CJamFileRead>, MakeWriter<CJamFileWrite>},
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
