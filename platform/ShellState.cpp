/*
 * Holds the single shell state and a table of device pointers, one slot a family, and answers
 * queries from them and the family and model rows. The blank-value queries go from the family in
 * force to its row, then to the data mask of the device in its slot. Until a device is registered
 * and has a type, they fall back to 0xFFFF.
 */
#include "platform/ShellState.h"

#include "platform/CurrentDevice.h"
#include "platform/Profile.h"
#include "platform/ProgrammerFamilies.h"

#include <optional>

namespace {
CShellState g_shell;
ICurrentDevice* g_devices[kFamilyCount] = {};

std::optional<uint16_t> SelectedMask(int family) {
    ICurrentDevice* device = GetFamilyDevice(family);
    if (device && device->HasDeviceType())
        return device->GetDataMask();
    return std::nullopt;
}
} // namespace

CShellState& Shell() { return g_shell; }

// The table does not own the device: pass null before destroying it, or later queries follow a
// dangling pointer. A number outside the families is ignored.
void SetFamilyDevice(int family, ICurrentDevice* device) {
    if (IsProgrammerFamily(family))
        g_devices[family] = device;
}

ICurrentDevice* GetFamilyDevice(int family) {
    return IsProgrammerFamily(family) ? g_devices[family] : nullptr;
}

ICurrentDevice* GetCurrentDevice() { return GetFamilyDevice(g_shell.family); }

int GetConnectionMode() { return g_shell.connectionMode; }

const char* GetModelName(int model) {
    // An unknown model has no name, not the name of none.
    return ModelRow(model).model == model ? ModelRow(model).name : "";
}

const char* GetCurrentModelName() { return GetModelName(g_shell.model); }

int GetSocketCount(int model) { return ModelRow(model).sockets; }

int GetModelFamily(int model) { return ModelRow(model).family; }

uint16_t GetDeviceBlankValue() {
    if (FamilyRow(g_shell.family).blankIsDataMask)
        return SelectedMask(g_shell.family).value_or(0xFFFF);
    return 0xFFFF;
}

uint16_t GetHalcyonBlankValue() {
    if (!FamilyRow(g_shell.family).ramBuffer)
        return 0xFFFF;
    // find adds no entry for a family without a setting, and the second test avoids calling an
    // empty function, which would throw; both cases count as 0.
    const auto found = g_shell.bufferClearSettings.find(g_shell.family);
    const int setting =
        found != g_shell.bufferClearSettings.end() && found->second ? found->second() : 0;
    // With a mask of 0x3FFF, setting 0 gives 0x3FFF; 1 and unknown settings give 0xFFFF.
    switch (setting) {
    case 0: return SelectedMask(g_shell.family).value_or(0xFFFF);
    case 2: return 0x0000;
    default: return 0xFFFF;
    }
}

bool IsPrinterAvailable() { return GetProfileInt("Communications", "PrinterAv", 0) == 1; }
