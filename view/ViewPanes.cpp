/*
 * Derives the status texts, mode buttons and title of an object window from values the caller has
 * gathered. The kind of the reader format, looked up in CFormatTable, chooses what appears: fuse
 * maps, JAM text and POF files are singled out, and the rest count as data files. Addresses of
 * data files are given in elements, matching the labels that ViewText puts before its dump lines.
 */
#include "view/ViewPanes.h"

#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"
#include "platform/TextUtil.h"

namespace ViewPanes {

namespace {

bool IsPof(int format) { return CFormatTable::IsKind(format, FormatKind::Pof); }

} // namespace

std::array<std::string, 5> PaneTexts(const PaneInput& in) {
    std::array<std::string, 5> panes;
    const bool jedec = CFormatTable::IsKind(in.readerFormat, FormatKind::FuseMap);
    const bool jam = CFormatTable::IsKind(in.readerFormat, FormatKind::Jam);
    const bool pof = IsPof(in.readerFormat);
    if (!in.hasData) {
        // Only the range panes are blanked; the format name and, for data files, the caret address
        // are still set below.
        panes[2] = panes[3] = std::string(8, ' ');
    } else {
        if (!jam) {
            if (jedec || in.formatVariant == FORMAT_POF_17)
                panes[1] = Format("C/S=%04X", in.fuseChecksum);
            else
                panes[2] = "00000000";
        }
        if (jam)
            panes[3] = Format("%llu lines", static_cast<unsigned long long>(in.textLines));
        else if (jedec)
            panes[3] = Format("%llu fuses", static_cast<unsigned long long>(in.high) + 1);
        else if (pof)
            panes[3] = Format("%08X", in.high);
        else
            panes[3] = Format("%08X", in.high / ViewGeometry::ElementSize(in.layout));
    }
    panes[4] = in.formatName;
    // Runs last and also without data, so for data files it replaces whatever pane 1 held. With
    // words, caret 0x1E shows as 0000000F.
    if (!jedec && !jam && !pof)
        panes[1] = Format("%08X", in.caret / ViewGeometry::ElementSize(in.layout));
    return panes;
}

std::array<ModeButton, 5> ModeButtons(int readerFormat, uint32_t eBits, int userSigBits, int mode) {
    const bool jedec = CFormatTable::IsKind(readerFormat, FormatKind::FuseMap);
    const bool pof = IsPof(readerFormat);
    std::array<ModeButton, 5> buttons;
    buttons[0] = {true, true, jedec ? "Fuses" : "Data"};
    buttons[1] = {true, true, "Info"};
    if (jedec)
        buttons[2] = {true, eBits > 0, "E No."};
    if (jedec || pof)
        buttons[3] = {true, userSigBits > 0, "User Sig"};
    // Modes count from 1, so mode 2 checks buttons[1]; a mode outside 1 to 5 checks none.
    for (int i = 0; i < 5; ++i)
        buttons[i].checked = i + 1 == mode;
    return buttons;
}

bool EditButtonShown(int readerFormat) {
    return !CFormatTable::IsKind(readerFormat, FormatKind::Jam) && !IsPof(readerFormat);
}

std::string TitleWithMark(const std::string& title, bool modified) {
    return modified ? title + " *" : title;
}

} // namespace ViewPanes
