// The recognition of records in a file whose name lists no format, held to the readers it
// decides between. The input is the file, opened as Qel opens a file of no listed name, then as
// Intel hex and as S-records, as under those formats' own names. Where the recognition took it
// for records of a format, that format's reader loads it or refuses it with its reason (a
// message naming what stopped it, or a finding in the file information), never with "no record
// matching" the format it was taken for. Where the recognition took it for anything else (a
// binary image, another format, text it refuses), neither reader loads data from it.

#include "buffer/FileDefaults.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "formats/FormatRules.h"
#include "platform/StringTable.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <string>

namespace {

struct Opened {
    int format = FORMAT_NONE;
    bool loaded = false;
    // Refused without a reason: no message, and a file information that finds no record of the
    // format at all.
    bool unexplained = false;
};

Opened Open(const std::string& path, int format) {
    CRecordingUi ui;
    CFileDefaults& defaults = FileDefaults();
    defaults = CFileDefaults{};
    defaults.SetFormat(format);
    Opened opened;
    CObjDoc document;
    if (document.OpenFile(path.c_str())) {
        CObjFile& buffer = document.GetObjFile();
        uint32_t low = 0, high = 0;
        const int state = buffer.GetReader()->GetAddressRange(&low, &high);
        opened.format = buffer.GetBaseFormat();
        opened.loaded = state == READ_OPEN && buffer.IsRangeValid();
        const std::string information = buffer.GetDescription();
        opened.unexplained = !opened.loaded && ui.Errors().empty() &&
                             information.find(LoadString(IDS_INFO_NO_RECORD)) != std::string::npos;
    }
    document.OnCloseDocument();
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = FuzzFolder("recognition");
    // No extension: the name lists no format.
    const std::string path = folder + "in";
    FuzzWriteFile(path, data, size);
    const int recognised = Open(path, FORMAT_BY_EXTENSION).format;
    for (const int format : {FORMAT_INTEL_HEX, FORMAT_MOTOROLA_HEX}) {
        const Opened read = Open(path, format);
        if (recognised == format && read.unexplained)
            FuzzFail("taken for records that their reader finds none of");
        if (recognised != FORMAT_INTEL_HEX && recognised != FORMAT_MOTOROLA_HEX && read.loaded)
            FuzzFail("not taken for records that a record reader loads");
    }
    return 0;
}
