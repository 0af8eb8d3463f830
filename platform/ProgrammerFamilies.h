#pragma once
// The programmer models and families as rows, one each: what a model is called and answers to
// "D", its sockets and its choice in the demo-mode dialog; what a family is called, whether it
// speaks the host protocol, which column of the special-function, adapter and transform tables
// it reads, how its scripts turn results into ERRORLEVEL, which programmer settings it keeps
// and what sets it apart from the others (a RAM buffer, fuse maps, selection by signature).
// Every layer reads these rows rather than comparing family numbers; a new model or family is
// a row here (with its number in ShellState.h).

#include <array>
#include <cstdint>
#include <span>

// Which family's column of a per-family table (special-function dialogs, adapter codes) a
// family reads; none for a family that has no column there.
enum FamilyColumn : int {
    COLUMN_NONE = -1,
    COLUMN_VIREO = 0,
    COLUMN_HALCYON = 1,
    COLUMN_GARNET = 2,
};
constexpr int kFamilyColumns = 3;

// A per-column row of a table, one value for every column: a row that leaves one out does not
// compile.
template <typename T, typename... Values>
constexpr std::array<T, kFamilyColumns> ByColumn(Values... values) {
    static_assert(sizeof...(Values) == kFamilyColumns, "a row names every family column");
    return {static_cast<T>(values)...};
}

// How the result of an operation becomes a script's ERRORLEVEL.
enum class ScriptLevelRule {
    // Socket 0 alone: 1 when the programmer or the socket reported a failure.
    SingleSocket,
    // Every socket: the level of the first failing socket's code, 2 to 14.
    Gang,
};

// Where the families' copies of the device statements differ.
struct ScriptFamilyRules {
    int family;
    ScriptLevelRule level;
    // The ERRORLEVEL that TYPE and AUTOKEY leave when no device type is set.
    int noTypeLevel;
    // TYPE AUTO selects the device by its signature; without it AUTO is an invalid command.
    bool typeAuto;
    // A device change reads the verify voltages and sends the script's checks again; the
    // family keeps script copies of the programmer's checks, shown as lamps.
    bool resendAfterType;
    // TYPE shows the JTAG voltage.
    bool typeShowsJtag;
    // IF ERRORLEVEL without " = n" holds for any ERRORLEVEL but 0.
    bool levelAloneTestsNonZero;
    // Its script runs are written to the event log: "> RunScript (path)" ... "Script End".
    bool logsRuns;
};

// The programmer settings a family keeps beside those every family keeps, and how they reach
// its programmer.
struct SettingsFamilyRules {
    // Every setting is sent to the programmer, at once when it changes, and a new device
    // type resets them there; otherwise the PC alone keeps them.
    bool sent;
    // The verify switch is the PC's; otherwise it is the programmer's and changes only as the
    // programmer answers.
    bool verifyInPc;
    // The access time may be "Use OE".
    bool useOe;
    // The power-up delay and the programmer's hardware address ("PowerDelay", "HwAddr").
    bool powerAndAddress;
    // A JTAG socket beside the device socket, with a voltage of its own ("JtagVcc"): a JTAG
    // device takes it instead of the verify voltages, and the operation report pictures which
    // of the two the device sits in.
    bool jtagSocket;
    // The programmer keeps the operation range and the checksum width of its device: it is
    // told a range the user sets and asked for both after a device change. Otherwise the range
    // is the device's whole and a device change sets the width to 8 bits.
    bool rangeInProgrammer;
    // The reverse check may be switched whether or not the programmer offers it.
    bool reverseAlwaysOffered;
    // The checksum may be as wide as the device's words; otherwise it is 8 bits.
    bool wideChecksums;
};

struct ProgrammerModelRow {
    int model;        // MODEL_...
    const char* name; // also the identity text the programmer answers
    int family;       // FAMILY_...
    int sockets;      // 0: the programmer has no sockets of its own
    // The demo-mode dialog's choice: its control and label; 0 for a model not offered there.
    int demoControl;
    const char* demoLabel;
    // The bit of a device record's model support that lists the device for this model; models
    // that take the same devices share it.
    uint32_t supportBit;
};

struct ProgrammerFamilyRow {
    int family;       // FAMILY_...
    const char* name; // as the menus name a programmer whose model is not known
    // Speaks the host protocol: identifies itself by a model's name, takes files checked
    // against its device, numbers devices serially and runs scripts.
    bool hostProtocol;
    // Its sockets work as a gang: one gang report for all of them, its own result texts, and
    // no Repeat in the report.
    bool gang;
    // The special-function dialogs it opens, and their kind (SpecialDialogKind).
    FamilyColumn specialColumn;
    // The adapter codes of its devices and their designations.
    FamilyColumn adapterColumn;
    int xformsKind; // CXforms::XFORMS_... (0: none)
    // The script language its scripts speak: the keyword table, the device statements and the
    // FORMAT words; none for a family without scripts.
    FamilyColumn scriptColumn;
    // The host protocol's commands the programmer answers (the emulator's dialect); none for a
    // family without the host protocol.
    FamilyColumn protocolColumn;
    ScriptFamilyRules script;
    SettingsFamilyRules settings;
    // A RAM buffer of its own that holds the masters: reading a device fills it and a file is
    // uploaded from it; its settings (master/split, master checksum, the value it is cleared
    // to), the programmer bar's RAM buttons and its size in the About box.
    bool ramBuffer;
    // Fuse-map (JEDEC, POF) devices are fuses to it: a new file for one counts its fuses, and
    // the socket report shows fuse values and JEDEC figures. Otherwise every device is a
    // memory to it.
    bool fuseMaps;
    // A fill or blank value "as device" is the selected device's data mask (3FFF for 14-bit
    // words); otherwise FFFF.
    bool blankIsDataMask;
    // It selects the device in its socket by the device's signature (the device type window's
    // Auto; a script's TYPE AUTO when it speaks the host protocol).
    bool autoType;
    // The code box selects the device whose code is typed; without it, the box closes and
    // selects nothing.
    bool typeByCode;
    // The About box shows its selected device's logic, extension, transform and
    // enlarge/reduce numbers.
    bool aboutDeviceNumbers;
    // The string that tells why a command it never offers is off (its tooltip); 0 for none.
    uint32_t neverOfferedText;
};

// Every model, in model-number order, MODEL_NONE first.
std::span<const ProgrammerModelRow> ProgrammerModels();
// Every family, in family-number order, FAMILY_NONE first.
std::span<const ProgrammerFamilyRow> ProgrammerFamilies();
// The rows of a number; the MODEL_NONE or FAMILY_NONE row for a number that has none.
const ProgrammerModelRow& ModelRow(int model);
const ProgrammerFamilyRow& FamilyRow(int family);
// The family's first model; MODEL_NONE for a family without models.
int FirstModelOf(int family);
// A family number a programmer has (FAMILY_NONE not included).
bool IsProgrammerFamily(int family);
// The family speaks the host protocol.
bool IsHostProtocolFamily(int family);
