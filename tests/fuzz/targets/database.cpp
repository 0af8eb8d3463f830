// The device database "QED.BIN": the first bytes choose the programmer model and the list
// filters, the rest is the file. The device list is scanned as the selection dialog scans
// it, and each listed record is decoded into the current-device model, whose details,
// memory maps, address masks and checksum method are asked for as the controllers ask.

#include "devices/DeviceDatabase.h"
#include "devices/DeviceDetails.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/MemoryMap.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Records decoded per input: the walk itself covers the rest of the file.
constexpr size_t kDecoded = 24;
// Steps of one range iteration; a map has a handful of ranges.
constexpr int kRangeSteps = 64;

void WalkRanges(const CDeviceTypeDlg& model) {
    for (int area = MA_DEVICE; area <= MA_MANUAL; ++area) {
        uint32_t start = 0, end = 0;
        for (int step = 0; step < kRangeSteps; ++step)
            if (!model.GetAddressRange(area, start, end, step == 0))
                break;
        model.GetAreaSize(area);
        model.GetAreaEnd(area);
    }
    uint8_t flag = 0;
    int kind = 0;
    uint32_t andMask = 0, addValue = 0, start = 0, end = 0;
    for (int step = 0; step < kRangeSteps; ++step)
        if (!model.GetMaskRange(flag, kind, andMask, addValue, start, end, step == 0))
            break;
}

void AskAbout(const CDeviceTypeDlg& model) {
    model.GetWidthCode();
    model.GetFileKind();
    model.GetDefaultFormat();
    model.GetChecksumMethod();
    for (int n = 0; n < 5; ++n)
        model.GetParam(n);
    model.CanAppend();
    model.CanChecksum();
    model.CanRead();
    model.CanVerify();
    model.CanErase();
    model.CanManual();
    model.HasSpecialFunctions();
    model.IsReadOnly();
    model.AllowsSerialNumbers();
    WalkRanges(model);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    setenv("QEL_DATA_DIR", FuzzFolder("database").c_str(), 1);
    CDeviceDatabase::SetCloseRequest([] {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    const int model = 1 + static_cast<int>(input.Choice(MODEL_PELICAN));
    const uint8_t filterBits = input.Byte();
    FuzzWriteFile(CDeviceDatabase::GetPath(), input.Rest());

    CRecordingUi ui;
    Shell() = CShellState{};
    Shell().model = model;
    Shell().family = GetModelFamily(model);
    CDeviceTypeDlg list;
    list.SetModel(model);
    list.SetFamily(GetModelFamily(model));
    CDeviceTypeDlg::Filters filters;
    if (filterBits & 1)
        filters.name = "27C*";
    if (filterBits & 2)
        filters.jtag = 1;
    if (filterBits & 4)
        filters.category = 145;
    list.SetFilters(filters);
    if (!list.Scan())
        return 0;

    CDeviceDatabase database;
    if (!database.OpenQuiet())
        return 0;
    CDeviceTypeDlg selected;
    selected.SetModel(model);
    selected.SetFamily(GetModelFamily(model));
    size_t decoded = 0;
    for (const DeviceMatch& match : list.GetMatches()) {
        if (++decoded > kDecoded)
            break;
        DeviceRecord record;
        if (!database.ReadRecord(static_cast<uint32_t>(match.record), record))
            continue;
        CDeviceDetails::FromRecord(record);
        OutputListLine(match, GetModelFamily(model));
        if (selected.DecodeRecord(database, static_cast<uint32_t>(match.record)))
            AskAbout(selected);
        selected.GetAdapterText(static_cast<uint16_t>(match.adapter));
    }
    if (!list.GetMatches().empty()) {
        DeviceRecord record;
        if (database.ReadRecord(static_cast<uint32_t>(list.GetMatches().front().record), record) &&
            selected.SelectByCode(record.DeviceCode, 0))
            AskAbout(selected);
    }
    Shell() = CShellState{};
    return 0;
}
