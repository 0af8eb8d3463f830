/*
 * Turns the adapter codes of device records into text and tests them against a number the user
 * typed. Both tasks deal with their special codes in a switch first, then look the code up in
 * kGroups, and last treat it as a plain number. The connected programmer family matters through
 * its adapter column, which changes the handling of some codes and picks one of a record's three
 * adapters.
 */
#include "devices/AdapterCodes.h"

#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

struct GroupCode {
    uint16_t code;
    const char* text;
    // The plain adapters a typed number may name to find the record; empty: the code only
    // matches a typed number equal to itself.
    std::initializer_list<uint16_t> members;
};

// The catalogue of the adapter range: every group code with its designation and members.
const GroupCode kGroups[] = {
    {13, "SK13/SK113", {13, 113}},
    {14, "SK14/SK114", {14, 114}},
    {15, "SK15/SK115/SK215", {15, 115, 215}},
    {23, "SK23/SK24", {}},
    {24, "SK24/SK23", {}},
    {33, "SK33/SK133", {33, 133}},
    {39, "SK39/SK139", {39, 139}},
    {74, "SK74 rev B", {}},
    {80, "SK80 pin 1 down", {}},
    {82, "SK82/SK72/SK23/SK24", {}},
    {97, "SK97/SK197/SK297/SK397", {97, 197, 297, 397}},
    {522, "SK522 bottom row", {}},
    {9961, "SK1+SK2", {1, 2}},
    {9962, "SK1+SK3", {1, 3}},
    {9963, "SK2+SK3", {2, 3}},
    {9964, "SK4+SK5", {4, 5}},
    {9965, "SK6+SK7", {6, 7}},
    {9966, "SK8+SK9", {8, 9}},
    {9967, "SK10+SK11", {10, 11}},
    {9968, "SK12+SK16", {12, 16}},
    {9970, "SK17+SK18", {17, 18}},
    {9971, "SK19+SK20", {19, 20}},
    {9972, "SK21+SK22", {21, 22}},
    {9973, "SK25+SK26", {25, 26}},
    {9974, "SK27+SK28", {27, 28}},
    {9975, "SK29+SK30+SK31", {29, 30, 31}},
    {9976, "SK32+SK34", {32, 34}},
    {9978, "SK35+SK36", {35, 36}},
    {9979, "SK37+SK38", {37, 38}},
    {9980, "SK40+SK41", {40, 41}},
    {9981, "SK42+SK43", {42, 43}},
    {9982, "SK44+SK45", {44, 45}},
    {9983, "SK46+SK47", {46, 47}},
    {9984, "SK48+SK49", {48, 49}},
    {9985, "SK50+SK51", {50, 51}},
    {9986, "SK52+SK53", {52, 53}},
    {9987, "SK54+SK55+SK56", {54, 55, 56}},
    {9988, "SK57+SK58", {57, 58}},
    {9989, "SK59+SK60", {59, 60}},
    {9990, "SK61+SK62", {61, 62}},
    {9991, "SK63+SK64+SK65+SK66", {63, 64, 65, 66}},
    {9992, "SK67+SK68", {67, 68}},
    {9994, "SK69+SK70", {69, 70}},
    {9996, "SK100 + programming lead", {}},
    {9997, "SK101 + programming lead", {}},
    {9998, "SK102 + programming lead", {}},
};

// Null means the code is no group, so the callers go on with it as a plain number. The result
// points into the constant table and stays valid.
const GroupCode* FindGroup(uint16_t code) {
    auto it = std::find_if(std::begin(kGroups), std::end(kGroups),
                           [code](const GroupCode& g) { return g.code == code; });
    return it == std::end(kGroups) ? nullptr : &*it;
}

} // namespace

std::string AdapterDesignation(uint16_t code, int family) {
    switch (code) {
    case ADAPTER_NONE: return "-";
    case ADAPTER_AS_REQUIRED: return "as required";
    case ADAPTER_AS_REQUIRED_GROUP: return "As required";
    case ADAPTER_UNKNOWN: return "SK????";
    case ADAPTER_TBA: return "-tba-";
    case ADAPTER_JTAG: return "JTAG Socket";
    case ADAPTER_THIRD_PARTY: return "Third Party";
    // The trailing space pads the name to the width that plain numbers get from the format below.
    case 72: return FamilyRow(family).adapterColumn == COLUMN_GARNET ? "SK72/SK23/SK24" : "SK72 ";
    default: break;
    }
    if (const GroupCode* group = FindGroup(code))
        return group->text;
    // Pads on the right to three places: 7 gives "SK7" and two spaces, 113 gives "SK113".
    return Format("SK%-3d", code);
}

bool AdapterCodeMatches(uint32_t typed, uint16_t code, int family) {
    switch (code) {
    // These must be refused before the comparison at the end: 255 is a number the user can type,
    // and it would otherwise match "as required".
    case ADAPTER_AS_REQUIRED:
    case ADAPTER_THIRD_PARTY: return false;
    case 23:
    case 24:
    case 72:
        return typed == 23 || typed == 24 ||
               (typed == 72 && FamilyRow(family).adapterColumn == COLUMN_GARNET);
    // Accepts the four adapters its designation lists, whatever the family. The entry in kGroups
    // has no members, so this case has to return first.
    case 82: return typed == 23 || typed == 24 || typed == 72 || typed == 82;
    default: break;
    }
    const GroupCode* group = FindGroup(code);
    // With members, only they match: 9961 is found by 1 or 2. A code that should also be found by
    // its own number lists itself, as 97 does. Without members, 74 is found by 74 alone.
    if (group && group->members.size() != 0)
        return std::find(group->members.begin(), group->members.end(), typed) !=
               group->members.end();
    return typed == code;
}

uint16_t AdapterForFamily(int family, uint16_t vireo, uint16_t halcyon, uint16_t garnet) {
    // Indexed by FamilyColumn, so the order here must follow the values of that enumeration.
    // COLUMN_NONE is tested before the array is used.
    const uint16_t columns[kFamilyColumns] = {vireo, halcyon, garnet};
    const FamilyColumn column = FamilyRow(family).adapterColumn;
    return column == COLUMN_NONE ? 0 : columns[column];
}
