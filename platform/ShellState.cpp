#include "platform/ShellState.h"

#include "platform/CurrentDevice.h"
#include "platform/Profile.h"

#include <iterator>
#include <optional>

namespace {
CShellState g_shell;
ICurrentDevice* g_devices[5] = {};

constexpr const char* kModelNames[] = {
    "None",      "Vireo",     "Garnet",    "GarnetA",   "GarnetB",   "GarnetC",   "Halcyon10",
    "Halcyon20", "Halcyon30", "Halcyon40", "Halcyon50", "Halcyon60", "Halcyon90", "Pelican",
};

std::optional<uint16_t> SelectedMask(int family) {
    ICurrentDevice* device = GetFamilyDevice(family);
    if (device && device->HasDeviceType())
        return device->GetDataMask();
    return std::nullopt;
}
} // namespace

CShellState& Shell() { return g_shell; }

void SetFamilyDevice(int family, ICurrentDevice* device) {
    if (family >= 1 && family <= 4)
        g_devices[family] = device;
}

ICurrentDevice* GetFamilyDevice(int family) {
    return family >= 1 && family <= 4 ? g_devices[family] : nullptr;
}

ICurrentDevice* GetCurrentDevice() { return GetFamilyDevice(g_shell.family); }

int GetConnectionMode() { return g_shell.connectionMode; }

const char* GetModelName(int model) {
    if (model < 0 || model >= static_cast<int>(std::size(kModelNames)))
        return "";
    return kModelNames[model];
}

const char* GetCurrentModelName() { return GetModelName(g_shell.model); }

int GetSocketCount(int model) {
    switch (model) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return 1;
    case 7:
    case 8:
    case 10:
    case 11:
    case 12: return 8;
    case 9: return 16;
    default: return 0;
    }
}

int GetModelFamily(int model) {
    if (model == MODEL_VIREO)
        return FAMILY_VIREO;
    if (model >= MODEL_GARNET && model <= MODEL_GARNET_C)
        return FAMILY_GARNET;
    if (model >= MODEL_HALCYON10 && model <= MODEL_HALCYON90)
        return FAMILY_HALCYON;
    if (model == MODEL_PELICAN)
        return FAMILY_PELICAN;
    return FAMILY_NONE;
}

uint16_t GetDeviceBlankValue() {
    if (g_shell.family == FAMILY_VIREO || g_shell.family == FAMILY_HALCYON)
        return SelectedMask(g_shell.family).value_or(0xFFFF);
    return 0xFFFF;
}

uint16_t GetHalcyonBlankValue() {
    if (g_shell.family != FAMILY_HALCYON)
        return 0xFFFF;
    int setting = g_shell.halcyonBufferClearSetting ? g_shell.halcyonBufferClearSetting() : 0;
    switch (setting) {
    case 0: return SelectedMask(FAMILY_HALCYON).value_or(0xFFFF);
    case 2: return 0x0000;
    default: return 0xFFFF;
    }
}

bool IsPrinterAvailable() { return GetProfileInt("Communications", "PrinterAv", 0) == 1; }
