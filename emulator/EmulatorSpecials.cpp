// Special-function packets: "HXS" (Vireo, answered with a block), "HS" (Halcyon, performed
// on every socket) and "S" (Garnet, which also erases with it). A packet is a count, the
// function's index and its data bytes, and a 16-bit sum.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {

constexpr int kFunctions = 5;
constexpr int kFamilyNone = 0, kFamilyNoneToo = 50;

// The data block of the special commands: count, count bytes, 16-bit sum.
bool ParseBlock(const std::string& line, size_t pos, std::vector<uint8_t>& data) {
    // The sum covers the count as well as the data. The bytes 01 and 02 travel as "0201020005": 2
    // + 1 + 2 = 5.
    uint32_t count = 0, sum = 0, given = 0;
    if (!ParseHex(line, pos, 2, count))
        return false;
    sum = count;
    data.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t b = 0;
        if (!ParseHex(line, pos + 2 + 2 * i, 2, b))
            return false;
        data.push_back(static_cast<uint8_t>(b));
        sum += b;
    }
    // The sum is compared in its low 16 bits, and the length must fit exactly, so extra characters
    // after the sum spoil the block.
    return ParseHex(line, pos + 2 + 2 * count, 4, given) && given == (sum & 0xFFFF) &&
           line.size() == pos + 6 + 2 * count;
}

std::string EncodeBlock(const std::vector<uint8_t>& data) {
    uint32_t sum = static_cast<uint32_t>(data.size());
    std::string text = Hex("", sum, 2);
    for (uint8_t b : data) {
        text = Hex(text, b, 2);
        sum += b;
    }
    return Hex(text, sum & 0xFFFF, 4);
}

// The length of the prefix also tells the callers which kind of packet it is: 3, 2 or 1, and 0 for
// a line that is none.
size_t PrefixOf(const std::string& line) {
    if (line.rfind("HXS", 0) == 0)
        return 3;
    if (line.rfind("HS", 0) == 0)
        return 2;
    return line.rfind('S', 0) == 0 ? 1 : 0;
}

} // namespace

bool CProgrammerEmulator::ExecuteSpecial(const std::string& line) {
    const size_t prefix = PrefixOf(line);
    if (!prefix)
        return false;
    std::vector<uint8_t> packet;
    // A spoiled block is answered with a refusal and still counts as handled.
    if (!ParseBlock(line, prefix, packet)) {
        Refuse('C');
        return true;
    }
    // The erase is tried first, because a one-byte packet may mean either an erase or a special
    // function.
    if (prefix == 1 && GarnetErase(packet))
        return true;
    AnswerSpecial(prefix, packet);
    return true;
}

void CProgrammerEmulator::AnswerSpecial(size_t prefix, const std::vector<uint8_t>& packet) {
    const bool gang = prefix == 2;
    if (gang ? !AnyChipPresent() : !m_chips[0].present) {
        Refuse('I');
        return;
    }
    const int family = m_typeInfo ? m_typeInfo->family : -1;
    // The test for an empty packet must come before packet[0] is read. An unknown type has family
    // -1 and passes; PerformSpecial then just records the call.
    if (packet.empty() || family == kFamilyNone || family == kFamilyNoneToo) {
        Refuse('V');
        return;
    }
    const int index = packet[0];
    const std::vector<uint8_t> data(packet.begin() + 1, packet.end());
    std::vector<uint8_t> reply;
    m_status.statusCode = ES_SPECIAL;
    for (int s = 0; s < (gang ? GetSocketCount() : 1); ++s) {
        CEmulatedChip& chip = m_chips[static_cast<size_t>(s)];
        if (!chip.present) {
            m_status.socketCodes[s] = SOCKET_EMPTY;
            continue;
        }
        PerformSpecial(chip, index, data, &reply);
        m_status.socketCodes[s] = SOCKET_DONE;
    }
    // The work is already done at this point; only the answer waits for the programming time,
    // turned from microseconds into milliseconds.
    const uint64_t at = Clock().NowMs() + m_speed.Us(EmulatorWork::Program, 0) / 1000;
    if (prefix != 3) {
        Reply("Y", at);
        return;
    }
    // A read request answers the state bytes it reads; any other function its own packet.
    std::vector<uint8_t> answer = packet;
    if (!reply.empty()) {
        answer = {static_cast<uint8_t>(index)};
        answer.insert(answer.end(), reply.begin(), reply.end());
    }
    Reply("Y" + EncodeBlock(answer), at);
}

// Sub-command numbers above the five functions are taken and do nothing.
void CProgrammerEmulator::PerformSpecial(CEmulatedChip& chip, int index,
                                         const std::vector<uint8_t>& data,
                                         std::vector<uint8_t>* reply) {
    // This also guards the per-function arrays below, since index can be any packet byte from 0 to
    // 255.
    if (index >= kFunctions)
        return;
    ++chip.performed[static_cast<size_t>(index)];
    // Empty data leaves the bytes of an earlier call in place. They are kept because the read and
    // clear actions work on the data of their source function.
    if (!data.empty())
        chip.specialData[static_cast<size_t>(index)] = data;
    if (!m_typeInfo)
        return;
    const int family = m_typeInfo->family, variant = m_typeInfo->variant;
    const std::optional<SpecialRule> rule = FindSpecialRule(family, variant, index);
    if (!rule)
        return;
    // Where a function's state bytes lie.
    auto place = [&](const SpecialRule& r) {
        // A relative offset counts from the end of the device's main range: size 0x8000 and offset
        // 0x10 give 0x8010.
        return r.absolute ? r.offset : m_deviceSize + r.offset;
    };
    switch (rule->action) {
    case SpecialAction::Store:
        for (size_t i = 0; i < data.size(); ++i)
            chip.SetState(place(*rule) + static_cast<uint32_t>(i), data[i]);
        // Without data in the packet the bytes come from the RAM at the same addresses.
        if (data.empty())
            StoreFromRam(chip, place(*rule), rule->length);
        break;
    case SpecialAction::Keep: break;
    case SpecialAction::ReadBack: {
        const std::vector<uint8_t>& kept = chip.specialData[static_cast<size_t>(rule->source)];
        if (reply) {
            *reply = kept;
            // Cuts or fills up with 0xFF, so the answer has the rule's length however much was
            // stored.
            reply->resize(rule->length, 0xFF);
        }
        break;
    }
    case SpecialAction::ReadMirrored: {
        const std::vector<uint8_t>& kept = chip.specialData[static_cast<size_t>(rule->source)];
        if (!reply)
            break;
        reply->assign(rule->length, 0x00);
        // After a leading 0x00 come the kept bytes and then their complements: 12 34 with length 5
        // reads 00 12 34 ED CB. The bound tests the complement's place, the higher of the two, so
        // both writes stay inside.
        for (size_t i = 0; i < kept.size() && 1 + kept.size() + i < reply->size(); ++i) {
            (*reply)[1 + i] = kept[i];
            (*reply)[1 + kept.size() + i] = static_cast<uint8_t>(~kept[i]);
        }
        break;
    }
    case SpecialAction::Clear: {
        std::vector<uint8_t>& kept = chip.specialData[static_cast<size_t>(rule->source)];
        std::fill(kept.begin(), kept.end(), rule->fill);
        const std::optional<SpecialRule> source = FindSpecialRule(family, variant, rule->source);
        // If the source function stores its bytes in the chip, they are overwritten there too, so
        // that both copies agree.
        if (source && source->action == SpecialAction::Store)
            for (size_t i = 0; i < kept.size(); ++i)
                chip.SetState(place(*source) + static_cast<uint32_t>(i), rule->fill);
        break;
    }
    case SpecialAction::Lock:
        chip.locked = true;
        chip.lockBits |= static_cast<uint8_t>(1u << index);
        // The bits in the mask are cleared and the rest kept: 0xFF with mask 0x03 becomes 0xFC.
        if (rule->mask)
            chip.SetState(place(*rule), chip.Get(place(*rule)) & ~rule->mask);
        break;
    case SpecialAction::ClearBits:
        chip.SetState(place(*rule), chip.Get(place(*rule)) & ~rule->mask);
        break;
    // Sets the function's lock bit but leaves locked alone, unlike Lock.
    case SpecialAction::LockBlock: chip.lockBits |= static_cast<uint8_t>(1u << index); break;
    case SpecialAction::Unlock:
        chip.locked = false;
        chip.lockBits = 0;
        break;
    }
}

void CProgrammerEmulator::StoreFromRam(CEmulatedChip& chip, uint32_t address, uint32_t count) {
    // Stops at the end of the RAM; state bytes beyond it keep their values.
    for (uint32_t a = address; a < address + count && a < m_ram.size(); ++a)
        chip.SetState(a, m_ram[a]);
}

// The Garnet erases with a packet of one byte: 2 for a device of special-function family 2,
// 0 for the others. On a device that cannot be erased the byte is a special function.
bool CProgrammerEmulator::GarnetErase(const std::vector<uint8_t>& packet) {
    const int family = m_typeInfo ? m_typeInfo->family : 0;
    const uint8_t eraseCode = family == 2 ? 2 : 0;
    // Returning false hands the packet on to AnswerSpecial as an ordinary special function.
    // Without type information the erase code is 0.
    if (m_dialect != COLUMN_GARNET || packet.size() != 1 || packet[0] != eraseCode ||
        (m_typeInfo && !m_typeInfo->erasable))
        return false;
    if (RefuseWithoutDevice())
        return true;
    CEmulatedChip& chip = m_chips[0];
    const uint64_t at = Clock().NowMs() + m_speed.Us(EmulatorWork::Erase, chip.Size()) / 1000;
    // The chip is erased at once, but the host hears the result only after the time an erase of
    // its size takes.
    Reply(chip.Erase() ? "Y" : "ND", at);
    return true;
}
