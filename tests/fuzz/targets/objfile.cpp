// Object files through the document, as Qel opens and saves them. The first bytes choose the
// open format (Autoselect or one of the readers), the per-file settings, the hex readers'
// options, the selected device of the sample database (the fuse-map readers check the file
// against it and read its signature through its transforms) and the size of the page store; the
// rest is the file. The file is opened, every byte of its range near both ends is read (which
// parses the pages holding them), the pages the one pass produced are held to those of parses
// pair by pair, it may be reloaded and read again, and the buffer is saved once: in its own
// format or one the input chooses, as Intel hex when the range is wide.

#include "buffer/FileDefaults.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedPageLimits.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr int kOpenFormats[] = {
    FORMAT_AUTOSELECT,   FORMAT_BINARY,       FORMAT_HOLTEK,     FORMAT_INTEL_HEX,
    FORMAT_MOTOROLA_HEX, FORMAT_M34280_HEX,   FORMAT_ASM_HEX,    FORMAT_C_SOURCE,
    FORMAT_FREE_HEX,     FORMAT_FREE_DECIMAL, FORMAT_INTEL_8080, FORMAT_INTEL_8086,
    FORMAT_INTEL_80286,  FORMAT_TEXAS_TAGS,   FORMAT_TEKTRONIX,  FORMAT_EXT_TEKTRONIX,
    FORMAT_JEDEC,        FORMAT_POF,          FORMAT_POF_7,      FORMAT_POF_17,
    FORMAT_JAM,          FORMAT_XSVF,
};

// How much of each end of the range is read byte by byte: a range may span the whole 32-bit
// space, and a walk over all of it would time every input out.
constexpr uint32_t kReadEachEnd = 0x10000;
// Saving in the file's own format is left out over wider ranges: binary, free-format and the
// JTAG formats write every byte of the range, holes too, so their output grows with it.
constexpr uint32_t kSaveSpan = 0x40000;

// Devices of the sample database (eight, chosen by three bits): none, fuse maps with and
// without transforms, a JAM device, 16-bit and 14-bit words, a Holtek part.
constexpr uint16_t kDevices[] = {0, 0x8016, 0x8022, 0x8732, 0x8733, 0x1024, 0x6084, 0x5481};
static_assert(std::size(kDevices) == 8);

// The format of the one save an input makes; the first entry saves in the buffer's own.
constexpr int kSaveFormats[] = {
    FORMAT_NONE,       FORMAT_BINARY,        FORMAT_MOTOROLA_HEX, FORMAT_M34280_HEX,
    FORMAT_ASM_HEX,    FORMAT_C_SOURCE,      FORMAT_FREE_HEX,     FORMAT_FREE_DECIMAL,
    FORMAT_INTEL_8080, FORMAT_INTEL_8086,    FORMAT_INTEL_80286,  FORMAT_TEXAS_TAGS,
    FORMAT_TEKTRONIX,  FORMAT_EXT_TEKTRONIX, FORMAT_JEDEC,        FORMAT_POF,
};

static_assert(std::size(kSaveFormats) == 16);

// One current-device model per entry, each with its device selected once.
CDeviceTypeDlg* DeviceModel(size_t index) {
    static std::array<std::unique_ptr<CDeviceTypeDlg>, std::size(kDevices)> models;
    if (!models[index]) {
        models[index] = std::make_unique<CDeviceTypeDlg>();
        models[index]->SetModel(MODEL_VIREO);
        if (kDevices[index])
            models[index]->SelectByCode(kDevices[index], 0);
    }
    return models[index].get();
}

void SetHexOptions(uint8_t bits) {
    static int last = -1;
    if (last == bits)
        return;
    last = bits;
    HexFormatOptions options;
    options.checksumErrorsOk = bits & 1;
    options.lowerCaseOk = (bits >> 1) & 1;
    options.zeroLengthEof = (bits >> 2) & 1;
    options.bytesPerRecord = 1 + ((bits >> 3) & 0x1F) * 4;
    CFileParams::SetIntelHexOptions(options);
    CFileParams::SetMotHexOptions(options);
}

uint32_t ReadRange(CObjFile& buffer, uint32_t from, uint32_t to) {
    uint32_t sum = 0;
    for (uint32_t a = from;; ++a) {
        int defined = 0;
        sum += buffer.GetByte(a, &defined) + static_cast<uint32_t>(defined);
        if (a == to)
            break;
    }
    return sum;
}

void ReadEnds(CObjFile& buffer) {
    if (!buffer.IsRangeValid())
        return;
    const uint32_t low = buffer.GetLowAddress(), high = buffer.GetHighAddress();
    ReadRange(buffer, low, high - low < kReadEachEnd ? high : low + kReadEachEnd - 1);
    if (high - low >= kReadEachEnd)
        ReadRange(buffer, high - kReadEachEnd + 1, high);
}

// The pages as produced pair by pair, parse after parse, with the same settings: the one pass
// must give every page that holds data in either as it is there, defined bit for defined bit and
// byte for byte.
void ExpectTheOnePassAsPairs(CObjFile& buffer, const std::string& path,
                             const CurrentFileSettings* settings) {
    CObjFileRead& reader = *buffer.GetReader();
    if (!reader.IsOnePass() || CObjFileRead::IsWholeFileFormat(reader.GetFormat()))
        return;
    CObjFileRead::SetPairsOnly(true);
    CObjDoc pairs;
    const bool opened = pairs.OpenFile(path.c_str());
    CObjFileRead::SetPairsOnly(false);
    if (!opened)
        return;
    if (settings)
        pairs.ApplyCurrentFileSettings(*settings);
    CObjFile& other = pairs.GetObjFile();
    const uint32_t half = buffer.GetHalfSize();
    const uint32_t last = buffer.GetLastPage();
    // Every page that holds data after the one pass, the pages beside it and those of the range's
    // ends: pair by pair, each page is a parse of its own, so not every empty page is asked.
    std::set<uint32_t> pages = {buffer.GetLowAddress() / half, buffer.GetHighAddress() / half};
    for (uint32_t page = 0; page <= last; ++page)
        if (!reader.IsPageEmpty(page))
            pages.insert({page, page > 0 ? page - 1 : page, page < last ? page + 1 : page});
    for (uint32_t page : pages) {
        const uint32_t start = page * half;
        uint8_t *data = nullptr, *mask = nullptr, *otherData = nullptr, *otherMask = nullptr;
        const int state = reader.GetData(start, half, &data, &mask);
        const int otherState = other.GetReader()->GetData(start, half, &otherData, &otherMask);
        if (state != otherState)
            FuzzFail("the one pass and pairs end in different read states");
        if (state != READ_OPEN)
            continue;
        if (std::memcmp(mask, otherMask, half / 8) != 0)
            FuzzFail("the one pass and pairs define different bytes");
        for (uint32_t k = 0; k < half; ++k)
            if ((mask[k / 8] >> (k % 8) & 1) && data[k] != otherData[k])
                FuzzFail("the one pass and pairs hold different bytes");
    }
    pairs.OnCloseDocument();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    setenv("QEL_DATA_DIR", BuiltDataFolder().c_str(), 1);
    Shell().family = FAMILY_VIREO;
    Shell().model = MODEL_VIREO;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = FuzzFolder("objfile");
    CFuzzInput input(data, size);
    const int format = kOpenFormats[input.Choice(std::size(kOpenFormats))];
    const uint8_t settings = input.Byte();
    const uint8_t hexOptions = input.Byte();
    const uint8_t device = input.Byte();
    // Bit 0: a page store so small that a few records take every way a page can go.
    const uint8_t store = input.Byte();
    const uint32_t fileAddress = (settings & 0x80) ? input.Dword() : 0;
    const std::string path = folder + "in.dat";
    FuzzWriteFile(path, input.Rest());

    CRecordingUi ui;
    SetHexOptions(hexOptions);
    const size_t deviceIndex = device & 7;
    const int saveFormat = kSaveFormats[(device >> 3) & 15];
    SetFamilyDevice(FAMILY_VIREO, deviceIndex ? DeviceModel(deviceIndex) : nullptr);
    CFileDefaults& defaults = FileDefaults();
    defaults = CFileDefaults{};
    defaults.SetFormat(format);
    defaults.SetByteSelect(settings & 3);
    defaults.SetPolarity((settings >> 2) & 1);
    defaults.SetFillMode((settings >> 3) & 1);
    defaults.SetFillValue((settings & 0x10) ? 0x00 : 0xFF);
    defaults.SetFileAddress(fileAddress);

    std::optional<ScopedPageLimits> limits;
    if (store & 1)
        limits.emplace(CPageAssembler::Limits{2, 64, 256, 512});
    CObjDoc document;
    if (!document.OpenFile(path.c_str()))
        return 0;
    CObjFile& buffer = document.GetObjFile();
    CurrentFileSettings values = document.GetCurrentFileSettings();
    if (settings & 0x20) {
        // A changed data width reads the file again with it.
        values.dataWidth = (settings & 0x40) ? 2 : 1;
        document.ApplyCurrentFileSettings(values);
    }
    uint32_t low = 0, high = 0;
    const int state = buffer.GetReader()->GetAddressRange(&low, &high);
    if (state != READ_OPEN || !buffer.IsRangeValid()) {
        document.OnCloseDocument();
        return 0;
    }
    ReadEnds(buffer);
    ExpectTheOnePassAsPairs(buffer, path, (settings & 0x20) ? &values : nullptr);
    if ((device & 0x80) && document.ReloadFile())
        ReadEnds(buffer);
    // One save an input: a save writes a file and reads the buffer back from it, the dearest
    // step of all. Over a wide range it is Intel hex, which writes only what is defined, so its
    // cost follows the data, never the range.
    if (buffer.GetHighAddress() - buffer.GetLowAddress() >= kSaveSpan)
        buffer.SetFormat(FORMAT_INTEL_HEX);
    else if (saveFormat != FORMAT_NONE)
        buffer.SetFormat(saveFormat);
    document.OnSaveDocument((folder + "out.saved").c_str());
    document.OnCloseDocument();
    SetFamilyDevice(FAMILY_VIREO, nullptr);
    return 0;
}
