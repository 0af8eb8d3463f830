// The recognition of records in a file whose name lists no format, held to the readers it
// decides between and to what text is. The input is the file, opened as Qel opens a file of no
// listed name, then in each text record format (Intel hex, S-records, Tektronix, extended
// Tektronix, TI-Tagged) as under that format's own name. Where the recognition took it for
// records of a format, that format's reader loads it or refuses it with its reason (a message
// naming what stopped it, or a finding in the file information), never with "no record
// matching" the format it was taken for; and no byte that no text holds stands before the
// format's first mark (found here by a plain scan of the file, not by the readers' text). Where
// the recognition took it for anything else (a binary image, another format, text it refuses),
// no record reader loads data from it.

#include "buffer/FileDefaults.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "formats/FormatRules.h"
#include "platform/StringTable.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/support/RecordingUi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct RecordFormat {
    int code;
    // The characters a record of the format can start with.
    const char* marks;
    // The recognition finds every file the reader loads. TI-Tagged's reader also loads records
    // without their checksum field, which its recognition, whose framing is loose, never takes.
    bool findsAllItReads;
};

constexpr RecordFormat kRecordFormats[] = {
    {FORMAT_INTEL_HEX, ":", true},
    {FORMAT_MOTOROLA_HEX, "S", true},
    {FORMAT_TEKTRONIX, "/", true},
    {FORMAT_EXT_TEKTRONIX, "%", true},
    // Every tag starts a record.
    {FORMAT_TEXAS_TAGS, "0123456789ABCDEGHIJKLMNPSTUVWXYZ*", false},
};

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

// The file's characters: UTF-16 after its byte-order mark as its code units (those past ASCII
// as '?'), anything else as its bytes.
std::string Characters(const uint8_t* data, size_t size) {
    const bool little = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    const bool big = size >= 2 && data[0] == 0xFE && data[1] == 0xFF;
    if (!little && !big)
        return std::string(reinterpret_cast<const char*>(data), size);
    std::string text;
    for (size_t i = 2; i + 1 < size; i += 2) {
        const unsigned unit = little ? data[i] | data[i + 1] << 8 : data[i] << 8 | data[i + 1];
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// Whether a control character no text holds (an end-of-file mark counts where something else
// follows it) stands before the first of the marks.
bool NonTextBeforeMark(const std::string& text, const char* marks) {
    const size_t mark = text.find_first_of(marks);
    const size_t end = std::min(mark, text.size());
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        const bool control = c < 0x20 && !(c >= 0x09 && c <= 0x0D) && c != 0x1A;
        if (control || c == 0x7F || (c == 0x1A && text[i + 1] != 0x1A))
            return true;
    }
    return false;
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
    const bool records = std::any_of(std::begin(kRecordFormats), std::end(kRecordFormats),
                                     [&](const RecordFormat& f) { return f.code == recognised; });
    const std::string text = Characters(data, size);
    for (const RecordFormat& format : kRecordFormats) {
        const Opened read = Open(path, format.code);
        if (recognised == format.code && read.unexplained)
            FuzzFail("taken for records that their reader finds none of");
        if (recognised == format.code && NonTextBeforeMark(text, format.marks))
            FuzzFail("taken for records after a byte that no text holds");
        if (!records && read.loaded && format.findsAllItReads)
            FuzzFail("not taken for records that a record reader loads");
    }
    return 0;
}
