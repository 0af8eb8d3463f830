/*
 * Turns a database record into the texts of the selection dialog, and a listed device into one
 * report line. FromRecord first maps the stored file kind to a format number, which then decides
 * the format text, which address, byte or fuse fields are filled, and whether voltage and
 * algorithm may appear. Fields that do not apply stay empty.
 */
#include "devices/DeviceDetails.h"

#include "buffer/FileParams.h"
#include "devices/AdapterCodes.h"
#include "devices/DeviceTables.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace {

enum : uint32_t {
    IDS_YES = 32,
    IDS_NO = 33,
};

bool IsFuseFormat(int format) { return format >= 19 && format <= 22; }

std::string FormatText(int format) {
    switch (format) {
    case 3: return "Memory Mapped";
    case 19: return "JEDEC";
    case 20:
    case 21:
    case 22: return "POF";
    case 23: return "JAM/STAPL";
    case 26: return "XSVF";
    default: return LoadString(CFileParams::GetFormatNameId(format));
    }
}

void FillAddresses(CDeviceDetails& d, const DeviceRecord& r, int format) {
    // Addresses are shown in device words.
    uint32_t words = DataWidthOfBits(r.DataBits) / 8;
    if (!IsFuseFormat(format) && format != 23 && format != 26) {
        d.bottomLabel = "Bottom Address:";
        d.bottom = Format("%08X", r.BottomAddress / words);
    }
    // Format 26 comes here too and shows a top address without a bottom one; 23 matches no branch
    // and leaves both empty.
    if (format < 19 || format > 23) {
        d.topLabel = "Top Address:";
        // Bottom plus size can exceed 32 bits, hence the 64-bit sum. With two bytes to a word,
        // bottom 0 and size 0x20000 give 0x10000 - 1, shown as 0000FFFF.
        uint64_t end = (uint64_t{r.BottomAddress} + r.Size) / words;
        d.top = Format("%08X", static_cast<uint32_t>(end - 1));
    } else if (format == 21) {
        d.topLabel = "Bytes:";
        d.top = Format("%u", r.Size);
    } else if (format != 23) {
        d.topLabel = "Fuses:";
        d.top = Format("%u", r.Size);
    }
}

} // namespace

CDeviceDetails CDeviceDetails::FromRecord(const DeviceRecord& r) {
    CDeviceDetails d;
    d.title = ManufacturerShortName(r.Manufacturer) + " " + r.GetName();
    d.category = CategoryName(r.Category);
    if (r.Pins)
        d.pins = Format("%d", r.Pins);
    int format = CDeviceTypeDlg::FileKindFromCode(r.FileKind);
    d.fileFormat = FormatText(format);
    FillAddresses(d, r, format);
    d.package = r.Package;
    // The voltage is stored as decimal digits in hex, whole volts in the high byte: 0x1275 shows
    // as 12.75V.
    if (!IsFuseFormat(format) && r.ProgVoltage)
        d.voltage = Format("%02X.%02XV", r.ProgVoltage >> 8, r.ProgVoltage & 0xFF);
    if (r.AlgorithmA && !IsFuseFormat(format)) {
        d.algorithm = Format("%u/%u/%u", r.AlgorithmA, r.AlgorithmB, r.AlgorithmC);
        // Values 100, 25 and 3 with bit 0x80 clear give 100/25/3N; with the bit set, or a third
        // value of 0, the N is left off.
        if (!(r.AlgorithmFlags & 0x80) && r.AlgorithmC)
            d.algorithm += "N";
    }
    d.code = Format("%4X", r.DeviceCode);
    d.noteNumber = r.NoteNumber;
    d.familyVariant = Format("%02d/%02d", r.Family, r.Variant);
    d.specials = LoadString(r.Family == 0 ? IDS_NO : IDS_YES);
    d.availability = Format("%08X", r.Availability);
    d.logicNumber = Format("%02X", r.LogicNumber);
    d.extensionNumber = Format("%02X", r.ExtensionNumber);
    d.note = Format("%02X", r.NoteNumber);
    d.flags1 = Format("%02X", r.Flags1);
    d.flags2 = Format("%02X", r.Flags2);
    d.flags3 = Format("%02X", r.Flags3);
    return d;
}

std::string OutputListLine(const DeviceMatch& m, int family) {
    return Format("%-26s%-8s%-12s%s\r\n", m.name.c_str(),
                  ManufacturerShortName(m.manufacturer).c_str(), PackageName(m.package).c_str(),
                  AdapterDesignation(static_cast<uint16_t>(m.adapter), family).c_str());
}
