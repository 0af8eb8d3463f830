#pragma once
// The texts the device selection dialog shows of one database record (its details pane and
// diagnostics) and the line the "Output List" button writes for a listed device. The dialog
// only puts them into its controls.

#include "devices/DeviceRecord.h"

#include <string>

struct DeviceMatch;

struct CDeviceDetails {
    std::string title; // short manufacturer name, a blank, the name
    std::string category;
    std::string pins;        // empty for 0
    std::string bottomLabel; // "Bottom Address:" or empty
    std::string bottom;
    std::string fileFormat; // "Memory Mapped", "JEDEC", "POF", ... or the format's name
    std::string topLabel;   // "Top Address:", "Bytes:", "Fuses:" or empty
    std::string top;
    std::string voltage;       // "12.75V"; empty for none and for fuse devices
    std::string algorithm;     // "100/25/3N"; empty for none and for fuse devices
    std::string code;          // "%4X"
    std::string specials;      // "Yes" / "No"
    std::string familyVariant; // "35/07"
    uint16_t noteNumber = 0;
    uint8_t package = 0; // chooses the package picture
    // Diagnostics area.
    std::string availability, logicNumber, extensionNumber, note, flags1, flags2, flags3;

    static CDeviceDetails FromRecord(const DeviceRecord& record);
};

// One line of the listed devices' report: name (26), manufacturer (8), package (12), the
// adapter designation, CR LF; a text as long as its field is not cut.
std::string OutputListLine(const DeviceMatch& match, int family);
