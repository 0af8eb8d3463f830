#include "tools/qelconv/QelConv.h"

#include "buffer/FileDefaults.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/Folders.h"
#include "platform/StreamUi.h"

#include <cstdlib>
#include <ostream>

namespace {

constexpr const char* kUsage =
    "usage: qelconv [--from KEY] [--to KEY] [--address HEX] [--byte-select N] [--polarity N]\n"
    "               [--width N] [--fill-mode N] [--fill HEX] IN OUT\n";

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

} // namespace

bool CQelConv::Parse(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            files.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "qelconv: " << arg << " needs a value\n";
            return false;
        }
        const std::string& value = args[++i];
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
        } else if (arg == "--fill") {
            ok = ParseNumber(value, 16, 0xFFFF, number);
            options.fill = static_cast<uint16_t>(number);
        } else {
            err << "qelconv: unknown option " << arg << '\n';
            return false;
        }
        if (!ok) {
            err << "qelconv: bad value for " << arg << ": " << value << '\n';
            return false;
        }
    }
    if (files.size() != 2)
        return false;
    options.in = files[0];
    options.out = files[1];
    return true;
}

int CQelConv::Run(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    if (!Parse(args, options, err)) {
        err << kUsage;
        return 2;
    }
    return Convert(options, err);
}

int CQelConv::Convert(const Options& options, std::ostream& err) {
    CStreamUi ui(err);
    // Swap pages and page logs need a folder of this run's own; without one, stop rather
    // than share a folder with other processes.
    if (!PrepareTempFolder())
        return 1;
    // The file is opened as Qel opens any file: with the default file settings, which the
    // options stand in for.
    CFileDefaults& defaults = FileDefaults();
    defaults.SetFormat(options.from ? options.from : FORMAT_AUTOSELECT);
    defaults.SetFileAddress(options.address.value_or(0));
    defaults.SetByteSelect(options.byteSelect.value_or(0));
    defaults.SetPolarity(options.polarity.value_or(0));
    if (options.fillMode)
        defaults.SetFillMode(*options.fillMode);
    if (options.fill)
        defaults.SetFillValue(*options.fill);

    CObjDoc document;
    if (!document.OpenFile(options.in.c_str()))
        return 1;
    CObjFile& buffer = document.GetObjFile();
    if (options.width && *options.width != buffer.GetDataWidth()) {
        CurrentFileSettings values = document.GetCurrentFileSettings();
        values.dataWidth = *options.width;
        document.ApplyCurrentFileSettings(values);
    }
    uint32_t low = 0, high = 0;
    int state = buffer.GetReader()->GetAddressRange(&low, &high);
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !buffer.IsRangeValid()) {
        // Without an error box the file information says why nothing was read.
        if (!ui.shown)
            err << buffer.GetDescription() << '\n';
        document.OnCloseDocument();
        return 1;
    }
    int to = options.to ? options.to : CFileParams::FormatFromExtension(options.out);
    // Saving in the buffer's own base format keeps its exact code (the POF variant).
    if (to != buffer.GetBaseFormat())
        buffer.SetFormat(to);
    bool saved = document.OnSaveDocument(options.out.c_str());
    document.OnCloseDocument();
    return saved ? 0 : 1;
}
