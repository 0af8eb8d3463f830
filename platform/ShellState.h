#pragma once
// The program-wide state that the main frame owns and every subsystem reads: the connection
// mode, the programmer family and model. The frame sets it; core code only reads it.

#include <cstdint>
#include <functional>
#include <map>

enum ConnectionMode : int {
    CONNECTION_NONE = -1, // before the first connection
    CONNECTION_ONLINE = 1,
    CONNECTION_DEMO = 2,
    CONNECTION_OFFLINE = 3,
    CONNECTION_ABORT = 4,
};

enum ControllerFamily : int {
    FAMILY_NONE = 0,
    FAMILY_VIREO = 1,
    FAMILY_HALCYON = 2,
    FAMILY_GARNET = 3,
    FAMILY_PELICAN = 4,
};
// How many family numbers there are, FAMILY_NONE included: the last family's number + 1.
constexpr int kFamilyCount = FAMILY_PELICAN + 1;

enum ProgrammerModel : int {
    MODEL_NONE = 0,
    MODEL_VIREO = 1,
    MODEL_GARNET = 2,
    MODEL_GARNET_A = 3,
    MODEL_GARNET_B = 4,
    MODEL_GARNET_C = 5,
    MODEL_HALCYON10 = 6,
    MODEL_HALCYON20 = 7,
    MODEL_HALCYON30 = 8,
    MODEL_HALCYON40 = 9,
    MODEL_HALCYON50 = 10,
    MODEL_HALCYON60 = 11,
    MODEL_HALCYON90 = 12,
    MODEL_PELICAN = 13,
};

struct CShellState {
    int connectionMode = CONNECTION_NONE;
    int family = FAMILY_NONE;
    int model = MODEL_NONE;
    bool onLine = false; // on line or demo
    // The buffer-clear setting ("BufClrSet") of the controller of each family with a RAM
    // buffer (the Halcyon's), by family: 0 as device, 1 0xFFFF, 2 0.
    std::map<int, std::function<int()>> bufferClearSettings;
};

CShellState& Shell();

int GetConnectionMode();
// "None", "Vireo", "Garnet" ... "Pelican"; the empty text for an unknown model.
const char* GetModelName(int model);
const char* GetCurrentModelName();
int GetSocketCount(int model);
// The family a programmer model belongs to; FAMILY_NONE for an unknown model.
int GetModelFamily(int model);
// The blank value "as device" of fills and blank checks: the selected device's data mask on a
// family whose row says so, else 0xFFFF.
uint16_t GetDeviceBlankValue();
// The value the RAM buffer of the family in force (the Halcyon's) is cleared to; 0xFFFF for a
// family without one.
uint16_t GetHalcyonBlankValue();
// The print commands are offered only when "Communications"/"PrinterAv" is 1.
bool IsPrinterAvailable();
