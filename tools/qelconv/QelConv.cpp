#include "tools/qelconv/QelConv.h"

#include "buffer/BufferStrings.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileExtDlg.h"
#include "buffer/FileFindings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjDocView.h"
#include "buffer/ObjFileRead.h"
#include "formats/FormatFactory.h"
#include "formats/FormatRules.h"
#include "formats/FormatTable.h"
#include "platform/InfoOptions.h"
#include "platform/StreamUi.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "tools/qelconv/ConversionSignals.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>

namespace {

constexpr const char* kUsage =
    "usage: qelconv [--from KEY] [--to KEY] [--address HEX] [--byte-select N] [--polarity N]\n"
    "               [--width N] [--fill-mode N] [--fill HEX] IN OUT\n"
    "       qelconv --help | --version\n"
    "An option's value may also follow it after '='; after \"--\" every argument is a file.\n"
    "--fill HEX fills the gaps with that value: fill mode 1, which it implies (with\n"
    "--fill-mode 0, the device's blank value, it is refused).\n";

constexpr PassedOption kOptions[] = {
    {"from", true},     {"to", true},    {"address", true},   {"byte-select", true},
    {"polarity", true}, {"width", true}, {"fill-mode", true}, {"fill", true},
};
constexpr CommandLineRules kRules{"qelconv", kUsage, 2, kOptions};

bool ParseNumber(const std::string& text, int base, uint64_t limit, uint64_t& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, base);
    if (*end != 0 || text[0] == '-' || parsed > limit)
        return false;
    value = parsed;
    return true;
}

// The document's only view: it notes whether the reader turned it to the file information,
// which readers do after each warning they write there.
struct CInformationWatch : IObjDocView {
    void OnUpdate() override {}
    void SetDisplayMode(int mode) override { warned = warned || mode == 2; }
    bool warned = false;
};

bool IsFuseFormat(int format) {
    const FormatKind kind = CFormatTable::KindOf(format);
    return kind == FormatKind::FuseMap || kind == FormatKind::Pof;
}

// The kind of data a format holds: fuse maps one kind, a format of a kind of its own (a JTAG
// program) its own, every object format the same.
int KindOf(int format) {
    if (IsFuseFormat(format))
        return FORMAT_JEDEC;
    return CFormatTable::IsOwnKind(format) ? CFormatTable::SettingsCode(format) : FORMAT_BINARY;
}

// Whether any byte of the range is defined: a selection can leave nothing of a file.
bool HoldsData(CObjFile& buffer, uint32_t low, uint32_t high) {
    CObjFileRead& reader = *buffer.GetReader();
    const uint32_t half = buffer.GetHalfSize();
    for (uint64_t address = low; address <= high;) {
        const auto page = static_cast<uint32_t>(address / half);
        const uint64_t end = std::min<uint64_t>(uint64_t{page + 1} * half, uint64_t{high} + 1);
        if (!reader.IsPageEmpty(page)) {
            uint8_t* data = nullptr;
            uint8_t* mask = nullptr;
            const auto count = static_cast<uint32_t>(end - address);
            const int state = reader.GetData(static_cast<uint32_t>(address), count, &data, &mask);
            // A fuse map has no mask; a page that cannot be read is the save's to report.
            if (state != READ_OPEN && state != READ_NO_SOURCE)
                return true;
            if (!mask)
                return true;
            const unsigned first = static_cast<unsigned>((data - buffer.GetData()) % 8);
            for (uint32_t k = 0; k < count; ++k)
                if (mask[(first + k) / 8] >> ((first + k) % 8) & 1)
                    return true;
        }
        address = end;
    }
    return false;
}

// The reader's findings, each in a line of its own; what a binary image's contents show it to
// be comes with how to read it so.
void TellFindings(CObjDoc& document, const std::string& in, bool failed, std::ostream& err) {
    CObjFile& buffer = document.GetObjFile();
    const std::string format = LoadString(CFileParams::GetFormatNameId(buffer.GetBaseFormat()));
    const std::vector<CFileFinding> findings = FileFindings(buffer.GetDescription());
    for (const CFileFinding& finding : findings) {
        err << "qelconv: " << in << " (read as " << format << "): " << finding.text;
        if (finding.kind == CFileFinding::Kind::Appears)
            err << "; name its format with --from to read it so";
        err << '\n';
    }
    if (failed && findings.empty())
        err << "qelconv: " << in << ": nothing could be read from it as " << format << '\n';
}

} // namespace

bool CQelConv::Parse(const std::vector<std::string>& passedOn, Options& options,
                     std::ostream& err) {
    for (size_t i = 0; i < passedOn.size(); ++i) {
        // "--from KEY" comes as two items, "--from=KEY" as one.
        std::string arg = passedOn[i];
        std::string value;
        if (const size_t equals = arg.find('='); equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.erase(equals);
        } else {
            value = passedOn[++i];
        }
        arg = "--" + arg.substr(arg.find_first_not_of('-'));
        uint64_t number = 0;
        bool ok = true;
        if (arg == "--from" || arg == "--to") {
            int code = CFileParams::FormatFromKey(value.c_str());
            ok = code >= FORMAT_BINARY;
            (arg == "--from" ? options.from : options.to) = code;
        } else if (arg == "--address") {
            ok = ParseNumber(value, 16, 0xFFFFFFFF, number);
            options.address = static_cast<uint32_t>(number);
        } else if (arg == "--byte-select") {
            ok = ParseNumber(value, 10, 3, number);
            options.byteSelect = static_cast<int>(number);
        } else if (arg == "--polarity") {
            ok = ParseNumber(value, 10, 1, number);
            options.polarity = static_cast<int>(number);
        } else if (arg == "--width") {
            ok = ParseNumber(value, 10, 2, number);
            options.width = static_cast<int>(number);
        } else if (arg == "--fill-mode") {
            ok = ParseNumber(value, 10, 1, number);
            options.fillMode = static_cast<int>(number);
        } else {
            ok = ParseNumber(value, 16, 0xFFFF, number);
            options.fill = static_cast<uint16_t>(number);
        }
        if (!ok) {
            err << "qelconv: bad value for " << arg << ": " << value << '\n';
            return false;
        }
    }
    // A fill value is a fill mode 1 of its own: with the device's blank value asked for as
    // well, one of the two would be dropped without a word.
    if (options.fill && options.fillMode == FILL_AS_DEVICE) {
        err << "qelconv: --fill gives the gaps a value of their own, --fill-mode 0 the device's "
               "blank value; leave out one of them\n";
        return false;
    }
    return true;
}

const char* CQelConv::Usage() { return kUsage; }

int CQelConv::Run(const std::vector<std::string>& args, std::ostream& err) {
    return Run(args, std::cout, err);
}

int CQelConv::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The whole line is read first: an option it does not know is refused even beside --help.
    const CommandLine line = ReadCommandLine(args, kRules, out, err);
    if (line.verdict == CommandLine::Verdict::Answered)
        return 0;
    if (line.verdict == CommandLine::Verdict::Refused)
        return 2;
    // The line's faults in the order they stand: a bad option's value comes before the files.
    Options options;
    if (!Parse(line.passedOn, options, err)) {
        err << kUsage;
        return 2;
    }
    if (line.operands.size() != 2) {
        err << "qelconv: an input and an output file are needed\n" << kUsage;
        return 2;
    }
    options.in = line.operands[0];
    options.out = line.operands[1];
    return Convert(options, err);
}

int CQelConv::Convert(const Options& options, std::ostream& err) {
    CStreamUi ui(err, "qelconv: ");
    // Only a format the user named or the extension lists give: any other guess could write
    // the data in a kind of file that the name does not say.
    const int named = CFileParams::FormatFromListedExtension(options.out);
    // A name of a format that is only read never holds another format's text, whatever --to
    // says: read back by its name, it would be refused.
    if (named && !CFormatTable::WritesItself(named)) {
        err << "qelconv: " << options.out << ": \"" << CFileParams::ExtensionOf(options.out)
            << "\" names " << CFileParams::FormatTitle(named)
            << " files, which are read but never written; give the output the extension of "
               "the format it is written in\n";
        return 2;
    }
    if (options.to && !CFormatFactory::HasWriter(options.to)) {
        err << "qelconv: --to: " << CFileParams::FormatTitle(options.to)
            << " files are read but never written; name a format that is written\n";
        return 2;
    }
    const int to = options.to ? options.to : named;
    if (!to || !CFormatFactory::HasWriter(to)) {
        err << "qelconv: " << options.out
            << ": no file format that can be written goes with the extension \""
            << CFileParams::ExtensionOf(options.out) << "\"; name the format with --to\n";
        return 2;
    }
    CConversionSignals signals;
    // Swap pages and page logs need a folder of this run's own; without one, stop rather
    // than share a folder with other processes.
    if (!signals.PrepareTempFolder())
        return 1;
    // The file is opened as Qel opens any file: with the default file settings, which the
    // options stand in for; without --from in the format Qel would choose for it (by the
    // user's Default File Settings: its extension's list, else what it holds).
    CFileDefaults& defaults = FileDefaults();
    if (options.from)
        defaults.SetFormat(options.from);
    defaults.SetFileAddress(options.address.value_or(0));
    defaults.SetByteSelect(options.byteSelect.value_or(0));
    defaults.SetPolarity(options.polarity.value_or(0));
    if (options.fillMode || options.fill)
        defaults.SetFillMode(options.fillMode.value_or(FILL_CUSTOM));
    if (options.fill)
        defaults.SetFillValue(*options.fill);

    CInformationWatch watch;
    CObjDoc document;
    document.AddView(&watch);
    int status = Load(document, options);
    // Without a message the file information says why nothing was read; with a warning the
    // reader found something the user should know. Either is told in lines of their own under
    // the file's name, as every other message of the program names it.
    if ((status != 0 && !ui.shown) || (status == 0 && watch.warned))
        TellFindings(document, options.in, status != 0, err);
    if (status == 0)
        status = Save(document, options, to, signals, err);
    document.OnCloseDocument();
    document.RemoveView(&watch);
    return status;
}

int CQelConv::Load(CObjDoc& document, const Options& options) {
    if (!document.OpenFile(options.in.c_str()))
        return 1;
    CObjFile& buffer = document.GetObjFile();
    // A load that failed stays failed: a width set after it would read the file again, and a
    // second read that happens to go well does not undo the failure already told.
    const int opened = buffer.GetReader()->GetReadState();
    if (opened == READ_ERROR || opened == READ_CANNOT_OPEN)
        return 1;
    if (options.width && *options.width != buffer.GetDataWidth()) {
        CurrentFileSettings values = document.GetCurrentFileSettings();
        values.dataWidth = *options.width;
        document.ApplyCurrentFileSettings(values);
    }
    uint32_t low = 0, high = 0;
    int state = buffer.GetReader()->GetAddressRange(&low, &high);
    return state == READ_ERROR || state == READ_CANNOT_OPEN || !buffer.IsRangeValid() ? 1 : 0;
}

int CQelConv::Save(CObjDoc& document, const Options& options, int to, CConversionSignals& signals,
                   std::ostream& err) {
    CObjFile& buffer = document.GetObjFile();
    // A fuse map holds no object data, a JTAG program none of a fuse map or of object data:
    // written by a guess from the name, the data would be gone or turned into something else
    // without a word.
    if (!options.to && KindOf(to) != KindOf(buffer.GetBaseFormat())) {
        err << "qelconv: " << options.out << ": a " << LoadString(CFileParams::GetFormatNameId(to))
            << " file holds another kind of data than "
            << LoadString(CFileParams::GetFormatNameId(buffer.GetBaseFormat()))
            << "; name the format with --to to write it all the same\n";
        return 2;
    }
    const bool fuses = IsFuseFormat(buffer.GetBaseFormat());
    if (!fuses && !HoldsData(buffer, buffer.GetLowAddress(), buffer.GetHighAddress())) {
        ErrorBox(IDS_NOTHING_TO_SAVE);
        return 1;
    }
    // Saving in the buffer's own base format keeps its exact code (the POF variant).
    if (to != buffer.GetBaseFormat())
        buffer.SetFormat(to);
    // A name that leads to a file of a format only read, or is another name of the one read,
    // is refused as such a format's own name is: with 2, before anything is written.
    if (!buffer.MayWriteAt(options.out))
        return 2;
    const CObjFile::SaveCompanions names = CObjFile::CompanionsOf(options.out);
    signals.BeginSave(names.temporary, names.target);
    const bool saved = document.OnSaveDocument(options.out.c_str());
    signals.EndSave();
    return saved ? 0 : 1;
}
