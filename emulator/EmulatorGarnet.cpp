// The Garnet's own commands: its type code ("T"), the device parameters ("A"), the adapter
// acknowledgement ("J") and the range commands ("FB" blank check, "FC" checksum). The Garnet
// keeps no operation status: the PC builds it from these replies.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Clock.h"

namespace {
// Device parameters of "A" that the programmer acts on.
constexpr uint32_t kParamSize = 1, kParamDataMask = 12;
constexpr uint32_t kLargestDevice = 0x4000000;
} // namespace

bool CProgrammerEmulator::RefuseWithoutDevice() {
    const char letter = !m_chips[0].present ? 'I' : m_deviceType == 0 ? 'T' : 0;
    if (letter)
        Refuse(letter);
    return letter != 0;
}

bool CProgrammerEmulator::ExecuteGarnet(const std::string& line) {
    uint32_t a = 0, b = 0, c = 0;
    if (line.size() == 5 && line[0] == 'T' && ParseHex(line, 1, 4, a)) {
        SetType(static_cast<uint16_t>(a), true);
    } else if (line.size() == 19 && line[0] == 'A' && line.compare(5, 2, "04") == 0 &&
               ParseHex(line, 1, 4, a) && ParseHex(line, 7, 8, b) && ParseHex(line, 15, 4, c)) {
        const uint32_t sum = (a >> 8) + (a & 0xFF) + (b & 0xFF) + ((b >> 8) & 0xFF) +
                             ((b >> 16) & 0xFF) + (b >> 24) + 4;
        if ((sum & 0xFFFF) != c) {
            Refuse('C');
            return true;
        }
        if (a == kParamSize && b > 0 && b <= kLargestDevice)
            SetDeviceSize(b);
        if (a == kParamDataMask)
            for (CEmulatedChip& chip : m_chips)
                chip.SetBlank(b == 0 ? 0x00 : 0xFF);
        Reply("Y");
    } else if (line == "J") {
        Reply("Y");
    } else if (line.size() == 14 &&
               (line.compare(0, 2, "FB") == 0 || line.compare(0, 2, "FC") == 0) &&
               ParseHex(line, 2, 6, a) && ParseHex(line, 8, 6, b)) {
        const uint32_t count = a, start = b;
        const CEmulatedChip& chip = m_chips[0];
        if (RefuseWithoutDevice())
            return true;
        if (!InDevice(chip, start, count)) {
            Refuse('D');
            return true;
        }
        const uint32_t last = count ? start + count - 1 : start;
        const bool blank = line[1] == 'B';
        const uint64_t at =
            Clock().NowMs() +
            m_speed.Us(blank ? EmulatorWork::Blank : EmulatorWork::Read, count) / 1000;
        if (blank) {
            auto fail = count ? chip.FirstNotBlank(start, last, BlankValue()) : std::nullopt;
            Reply(fail ? Hex("NB", *fail, 6) : "Y", at);
        } else {
            Reply(Hex("Y", count ? chip.Sum(start, last) : 0, 8), at);
        }
    } else {
        return false;
    }
    return true;
}
