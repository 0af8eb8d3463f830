/*
 * Holds two constant tables, one of programmer models and one of programmer families, and answers
 * lookups in them by number. A model's row names its family, and the family's row tells what its
 * programmers can do, so callers can ask for a property instead of comparing family numbers. The
 * lookups use the number as the index, so each row must stand at its own number; checks at compile
 * time hold the tables to that and to the rules between columns. A number out of range leads to
 * the row for none.
 */
#include "platform/ProgrammerFamilies.h"

#include "platform/ShellState.h"

#include <iterator>

namespace {

// CXforms::XFORMS_... by value: the transforms are a layer above.
constexpr int kXformsVireo = 1, kXformsHalcyon = 2, kXformsGarnet = 3;

// A row's position is its model number, so a new model goes in at the place its enum value gives.
// Order within a family counts too, because FirstModelOf takes the first match. The last column,
// the support bit, does not identify a model: GarnetB and GarnetC share 0x2000, and Halcyon20 and
// Halcyon40 share 0x800.
constexpr ProgrammerModelRow kModels[] = {
    {MODEL_NONE, "None", FAMILY_NONE, 0, 0, nullptr, 0},
    {MODEL_VIREO, "Vireo", FAMILY_VIREO, 1, 1124, "&Vireo Prime", 0x20000},
    {MODEL_GARNET, "Garnet", FAMILY_GARNET, 1, 0, nullptr, 0x40},
    {MODEL_GARNET_A, "GarnetA", FAMILY_GARNET, 1, 0, nullptr, 0x400},
    {MODEL_GARNET_B, "GarnetB", FAMILY_GARNET, 1, 0, nullptr, 0x2000},
    {MODEL_GARNET_C, "GarnetC", FAMILY_GARNET, 1, 0, nullptr, 0x2000},
    {MODEL_HALCYON10, "Halcyon10", FAMILY_HALCYON, 1, 0, nullptr, 0x40000},
    {MODEL_HALCYON20, "Halcyon20", FAMILY_HALCYON, 8, 1125, "Halcyon20 (uses RK&2)", 0x800},
    {MODEL_HALCYON30, "Halcyon30", FAMILY_HALCYON, 8, 1126, "Halcyon30 (uses RK&3)", 0x4000},
    {MODEL_HALCYON40, "Halcyon40", FAMILY_HALCYON, 16, 1127, "Halcyon40 (uses RK&4)", 0x800},
    {MODEL_HALCYON50, "Halcyon50", FAMILY_HALCYON, 8, 1128, "Halcyon50 (uses RK&5)", 0x8000},
    {MODEL_HALCYON60, "Halcyon60", FAMILY_HALCYON, 8, 1129, "Halcyon60 (uses RK&6)", 0x10000},
    {MODEL_HALCYON90, "Halcyon90", FAMILY_HALCYON, 8, 1130, "Halcyon90 (uses RK&9)", 0x80000},
    {MODEL_PELICAN, "Pelican", FAMILY_PELICAN, 0, 0, nullptr, 0x800000},
};

// A family without script rules of its own is treated as a single-socket programmer.
constexpr ScriptFamilyRules kPlainScripts{
    FAMILY_NONE, ScriptLevelRule::SingleSocket, 2, true, true, false, false, false};

// The settings every family keeps, in the PC alone.
constexpr SettingsFamilyRules kPcSettings{.sent = false,
                                          .verifyInPc = false,
                                          .useOe = false,
                                          .powerAndAddress = false,
                                          .jtagSocket = false,
                                          .rangeInProgrammer = false,
                                          .reverseAlwaysOffered = false,
                                          .wideChecksums = true};

// The Pelican's string: it only reads, blank-checks and sums.
constexpr uint32_t kPelicanDoesNotProgram = 60741;

// Indexed by family number, like the models. Rows that use kPlainScripts carry FAMILY_NONE as
// their script family, which RowsComplete accepts only while hostProtocol is false; a family that
// gains the host protocol therefore needs script rules of its own. kPcSettings is shared by the
// none row and Garnet, so a change to it alters both.
constexpr ProgrammerFamilyRow kFamilies[] = {
    {.family = FAMILY_NONE,
     .name = "programmer",
     .hostProtocol = false,
     .gang = false,
     .specialColumn = COLUMN_NONE,
     .adapterColumn = COLUMN_NONE,
     .xformsKind = 0,
     .scriptColumn = COLUMN_NONE,
     .protocolColumn = COLUMN_NONE,
     .script = kPlainScripts,
     .settings = kPcSettings,
     .ramBuffer = false,
     .fuseMaps = false,
     .blankIsDataMask = false,
     .autoType = false,
     .typeByCode = true,
     .aboutDeviceNumbers = false,
     .neverOfferedText = 0},
    {.family = FAMILY_VIREO,
     .name = "Vireo",
     .hostProtocol = true,
     .gang = false,
     .specialColumn = COLUMN_VIREO,
     .adapterColumn = COLUMN_VIREO,
     .xformsKind = kXformsVireo,
     .scriptColumn = COLUMN_VIREO,
     .protocolColumn = COLUMN_VIREO,
     .script = {FAMILY_VIREO, ScriptLevelRule::SingleSocket, 2, true, true, true, false, true},
     .settings = {.sent = true,
                  .verifyInPc = true,
                  .useOe = true,
                  .powerAndAddress = true,
                  .jtagSocket = true,
                  .rangeInProgrammer = false,
                  .reverseAlwaysOffered = false,
                  .wideChecksums = true},
     .ramBuffer = false,
     .fuseMaps = true,
     .blankIsDataMask = true,
     .autoType = true,
     .typeByCode = true,
     .aboutDeviceNumbers = true,
     .neverOfferedText = 0},
    {.family = FAMILY_HALCYON,
     .name = "Halcyon",
     .hostProtocol = true,
     .gang = true,
     .specialColumn = COLUMN_HALCYON,
     .adapterColumn = COLUMN_HALCYON,
     .xformsKind = kXformsHalcyon,
     .scriptColumn = COLUMN_HALCYON,
     .protocolColumn = COLUMN_HALCYON,
     .script = {FAMILY_HALCYON, ScriptLevelRule::Gang, 1, true, true, false, true, false},
     .settings = {.sent = true,
                  .verifyInPc = false,
                  .useOe = false,
                  .powerAndAddress = false,
                  .jtagSocket = false,
                  .rangeInProgrammer = true,
                  .reverseAlwaysOffered = true,
                  .wideChecksums = true},
     .ramBuffer = true,
     .fuseMaps = false,
     .blankIsDataMask = true,
     .autoType = true,
     .typeByCode = true,
     .aboutDeviceNumbers = false,
     .neverOfferedText = 0},
    {.family = FAMILY_GARNET,
     .name = "Garnet",
     .hostProtocol = true,
     .gang = false,
     .specialColumn = COLUMN_GARNET,
     .adapterColumn = COLUMN_GARNET,
     .xformsKind = kXformsGarnet,
     .scriptColumn = COLUMN_GARNET,
     .protocolColumn = COLUMN_GARNET,
     .script = {FAMILY_GARNET, ScriptLevelRule::SingleSocket, 2, false, false, false, false, false},
     .settings = kPcSettings,
     .ramBuffer = false,
     .fuseMaps = true,
     .blankIsDataMask = false,
     .autoType = false,
     .typeByCode = true,
     .aboutDeviceNumbers = false,
     .neverOfferedText = 0},
    // The Pelican's devices carry no adapter of their own: it reads the Vireo's. Its checksums
    // are 8 bits whatever the device.
    {.family = FAMILY_PELICAN,
     .name = "Pelican",
     .hostProtocol = false,
     .gang = false,
     .specialColumn = COLUMN_NONE,
     .adapterColumn = COLUMN_VIREO,
     .xformsKind = 0,
     .scriptColumn = COLUMN_NONE,
     .protocolColumn = COLUMN_NONE,
     .script = kPlainScripts,
     .settings = {.sent = false,
                  .verifyInPc = false,
                  .useOe = false,
                  .powerAndAddress = false,
                  .jtagSocket = false,
                  .rangeInProgrammer = false,
                  .reverseAlwaysOffered = false,
                  .wideChecksums = false},
     .ramBuffer = false,
     .fuseMaps = false,
     .blankIsDataMask = false,
     .autoType = false,
     .typeByCode = false,
     .aboutDeviceNumbers = false,
     .neverOfferedText = kPelicanDoesNotProgram},
};

// The rows stand at their numbers.
consteval bool RowsInNumberOrder() {
    // Swapping Halcyon10 and Halcyon20, for example, would put model 7 at index 6 and return false
    // here.
    for (int i = 0; i < static_cast<int>(std::size(kModels)); ++i)
        if (kModels[i].model != i)
            return false;
    for (int i = 0; i < static_cast<int>(std::size(kFamilies)); ++i)
        if (kFamilies[i].family != i)
            return false;
    return true;
}
// Without this check a misplaced row would still compile, and ModelRow or FamilyRow would hand out
// another entry's data.
static_assert(RowsInNumberOrder());

// A model of a family lists devices; a host-protocol family has the columns its programmers
// need (special dialogs, adapters, scripts and a protocol dialect), and its scripts' TYPE AUTO
// is its selection by signature. Only a host-protocol programmer is sent settings.
consteval bool RowsComplete() {
    // The none row is exempt, since it has neither a family nor a support bit.
    for (const ProgrammerModelRow& row : kModels)
        if (row.model != MODEL_NONE && (!row.name || row.family == FAMILY_NONE || !row.supportBit))
            return false;
    // Families without the host protocol are skipped: Pelican has no special, script or protocol
    // column and would fail. The last comparison keeps two copies of one fact in step: typeAuto in
    // the script rules and autoType in the row are both true for Halcyon and both false for
    // Garnet.
    for (const ProgrammerFamilyRow& row : kFamilies)
        if (row.hostProtocol &&
            (row.specialColumn == COLUMN_NONE || row.adapterColumn == COLUMN_NONE ||
             row.scriptColumn == COLUMN_NONE || row.protocolColumn == COLUMN_NONE ||
             row.script.family != row.family || row.script.typeAuto != row.autoType))
            return false;
    // The rule runs one way only: Garnet speaks the host protocol and still has sent false.
    for (const ProgrammerFamilyRow& row : kFamilies)
        if (row.settings.sent && !row.hostProtocol)
            return false;
    return true;
}
static_assert(RowsComplete());
// The order check sees only rows that exist, so a family added at the end of the enum without a
// row would pass it. FamilyRow bounds its index by kFamilyCount, not by the table's size, and
// would then read past the end.
static_assert(std::size(kFamilies) == kFamilyCount);

} // namespace

// The span views a constant table, so it stays valid for the whole run. Index 0 is the none row,
// which a caller listing real models has to skip.
std::span<const ProgrammerModelRow> ProgrammerModels() { return kModels; }

std::span<const ProgrammerFamilyRow> ProgrammerFamilies() { return kFamilies; }

const ProgrammerModelRow& ModelRow(int model) {
    // With 14 rows, 0 to 13 are valid; -1 or 14 gives the none row. The reference is therefore
    // good for any number, but a caller that must tell an unknown model from a known one has to
    // compare the row's model with the number it asked for.
    if (model < 0 || model >= static_cast<int>(std::size(kModels)))
        return kModels[MODEL_NONE];
    return kModels[model];
}

const ProgrammerFamilyRow& FamilyRow(int family) {
    // An unknown family behaves as FAMILY_NONE: no host protocol, no columns, settings kept in the
    // PC.
    if (family < 0 || family >= kFamilyCount)
        return kFamilies[FAMILY_NONE];
    return kFamilies[family];
}

// Walks the table in model order, so Garnet gives MODEL_GARNET rather than one of its lettered
// models, and Halcyon gives MODEL_HALCYON10. FAMILY_NONE and unknown families match no row that
// counts and give MODEL_NONE.
int FirstModelOf(int family) {
    for (const ProgrammerModelRow& row : kModels)
        if (row.family == family && row.model != MODEL_NONE)
            return row.model;
    return MODEL_NONE;
}

// FAMILY_NONE is 0, so this holds for 1 to 4. Pelican is included, although IsHostProtocolFamily
// is false for it.
bool IsProgrammerFamily(int family) { return family > FAMILY_NONE && family < kFamilyCount; }

// Needs no range check of its own, because FamilyRow turns a bad number into the none row, whose
// hostProtocol is false.
bool IsHostProtocolFamily(int family) { return FamilyRow(family).hostProtocol; }
