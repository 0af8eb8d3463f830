// The Vireo's special functions: the Special command, the Auto flags and their defaults, the
// special steps of the programming cycle (before programming and after it, by family), the
// generic special operation (code 30) and the per-family operations (codes 14 to 29) that the
// special dialogs run.

#include "controllers/GenericSpecial.h"
#include "controllers/ReverseCheckOff.h"
#include "controllers/VireoCtrl.h"
#include "link/LinkTypes.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"
#include "specials/AvrFuseLayout.h"
#include "specials/SpecialDefaults.h"
#include "specials/SpecialLaunch.h"
#include "specials/SpecialMessages.h"

#include <algorithm>

namespace {

// A special packet carries its index and at most this many data bytes.
constexpr uint32_t kPacketData = 254;

// ---- The Auto table --------------------------------------------------------------------------

enum class StepKind { F, P, D };
enum Base { ABS, SIZE, TOP1, AREA_END };
constexpr int ANY = -1, NOT_ZERO = -2;

// One step of a family's Auto routine: when Auto flag n is set and the variant matches,
// F(k), P(count, address) or D(k; count, address); address = base + offset.
struct AutoStep {
    int family;
    int variant;
    int flag;
    StepKind kind;
    int k;
    uint32_t count = 0;
    Base base = ABS;
    uint32_t offset = 0;
};

using K = StepKind;

// In the order the steps run. Families with a routine of their own are not here.
constexpr AutoStep kAutoSteps[] = {
    {1, ANY, 1, K::F, 0},
    {2, 0, 2, K::F, 1},
    {3, ANY, 1, K::F, 0},
    {3, ANY, 2, K::F, 1},
    {4, ANY, 1, K::F, 0},
    {4, ANY, 2, K::F, 1},
    {4, 0, 3, K::D, 3, 16, SIZE, 0},
    {4, NOT_ZERO, 3, K::D, 3, 32, SIZE, 0},
    {5, ANY, 1, K::F, 0},
    {5, ANY, 2, K::F, 1},
    {5, ANY, 3, K::F, 2},
    {5, ANY, 4, K::D, 3, 64, SIZE, 0},
    {5, ANY, 5, K::F, 4},
    {6, ANY, 1, K::F, 0},
    {6, ANY, 2, K::F, 1},
    {7, ANY, 4, K::F, 3},
    {7, ANY, 5, K::F, 4},
    {7, ANY, 1, K::F, 0},
    {7, ANY, 2, K::F, 1},
    {7, ANY, 3, K::F, 2},
    {8, ANY, 1, K::P, 0, 2, ABS, 0x1FFE},
    {8, ANY, 3, K::F, 0},
    {9, 31, 1, K::P, 0, 4, ABS, 0x400E},
    {9, 37, 1, K::P, 0, 4, ABS, 0x400E},
    {9, ANY, 1, K::P, 0, 2, ABS, 0x400E},
    {9, ANY, 3, K::D, 2, 2, ABS, 0x400E},
    {30, 31, 1, K::P, 0, 4, ABS, 0x400E},
    {30, 37, 1, K::P, 0, 4, ABS, 0x400E},
    {30, ANY, 1, K::P, 0, 2, ABS, 0x400E},
    {30, ANY, 3, K::D, 2, 2, ABS, 0x400E},
    {10, ANY, 1, K::P, 0, 2, ABS, 0x1FFE},
    {10, ANY, 2, K::P, 0, 8, SIZE, 0},
    {10, ANY, 3, K::D, 2, 2, ABS, 0x1FFE},
    {11, ANY, 1, K::F, 0},
    {11, ANY, 2, K::F, 1},
    {11, ANY, 3, K::F, 2},
    {12, ANY, 1, K::F, 0},
    {12, ANY, 2, K::F, 1},
    {13, ANY, 1, K::F, 0},
    {13, NOT_ZERO, 2, K::F, 1},
    {16, ANY, 1, K::D, 0, 1, AREA_END, 0},
    {19, ANY, 1, K::F, 0},
    {19, ANY, 2, K::F, 1},
    {19, 0, 3, K::F, 2},
    {20, ANY, 1, K::P, 0, 2, SIZE, 0x80},
    {20, ANY, 2, K::P, 0, 0x80, SIZE, 0},
    {20, ANY, 3, K::F, 2},
    {20, ANY, 4, K::F, 3},
    {20, ANY, 5, K::F, 4},
    {21, ANY, 1, K::F, 0},
    {21, ANY, 2, K::F, 1},
    {21, 1, 3, K::F, 2},
    {21, 1, 4, K::F, 3},
    {21, 1, 5, K::F, 4},
    {23, ANY, 4, K::D, 3, 2, SIZE, 0},
    {23, ANY, 5, K::F, 4},
    {23, ANY, 1, K::F, 0},
    {23, ANY, 2, K::F, 1},
    {23, ANY, 3, K::F, 2},
    {25, ANY, 1, K::P, 0, 2, ABS, 0x1FC00},
    {26, ANY, 2, K::F, 1},
    {26, ANY, 3, K::F, 2},
    {26, 1, 4, K::F, 3},
    {27, ANY, 1, K::D, 0, 1, SIZE, 0},
    {31, 0, 1, K::P, 0, 3, SIZE, 0},
    {31, 5, 1, K::P, 0, 3, SIZE, 0},
    {31, 1, 1, K::P, 0, 1, ABS, 0xFF3F},
    {31, 1, 1, K::P, 0, 1, ABS, 0xFF7F},
    {31, 1, 1, K::P, 0, 1, ABS, 0xFFFF},
    {31, 2, 1, K::P, 0, 2, SIZE, 0},
    {31, 3, 1, K::P, 0, 1, ABS, 0xFD01},
    {31, 6, 1, K::D, 0, 2, TOP1, 0},
    {31, 7, 1, K::P, 0, 12, TOP1, 0},
    {31, 8, 1, K::P, 0, 16, TOP1, 0},
    {31, 9, 1, K::P, 0, 10, TOP1, 0},
    {34, ANY, 1, K::F, 0},
    {34, ANY, 2, K::F, 1},
    {34, ANY, 3, K::F, 2},
    {35, 0, 1, K::P, 0, 8, ABS, 0x300000},
    {35, 1, 1, K::P, 0, 8, ABS, 0x300000},
    {35, 2, 1, K::P, 0, 8, ABS, 0x300000},
    {35, ANY, 1, K::P, 0, 10, ABS, 0x300000},
    {35, ANY, 1, K::P, 0, 2, ABS, 0x30000C},
    {35, ANY, 1, K::P, 0, 2, ABS, 0x30000A},
    {36, 0, 3, K::P, 0, 1, ABS, 0x10006},
    {36, 1, 3, K::P, 0, 1, ABS, 0x10007},
    {39, ANY, 1, K::P, 0, 32, ABS, 0x400},
    {46, ANY, 1, K::P, 0, 1, SIZE, 0x1000},
    {47, ANY, 2, K::F, 1},
    {48, ANY, 2, K::F, 1},
    {48, ANY, 3, K::F, 2},
    {51, 0, 3, K::P, 0, 1, SIZE, 0x840},
    {51, 0, 4, K::P, 0, 1, SIZE, 0x841},
};

bool VariantMatches(int wanted, int variant) {
    return wanted == ANY || (wanted == NOT_ZERO ? variant != 0 : wanted == variant);
}

// The Auto flags the pre-programming step of a family looks at, and the special it performs.
struct PreProgStep {
    int family;
    int variant;
    int flag;
    int k;
};
constexpr PreProgStep kPreProg[] = {{2, 0, 1, 0}, {15, ANY, 1, 2}, {22, ANY, 1, 0}, {26, 1, 1, 0}};

// Family 28: the EEPROM image behind the memory, by variant.
uint32_t Eeprom28(int v) { return Family28EepromSize(v).value_or(0); }

} // namespace

// ---- The Special command and the flags --------------------------------------------------------

int CVireoCtrl::OnSpecial() {
    SetReportOperation(ROP_SPECIAL);
    return RunSpecialCommand(*this, true, &m_frame.specialsExamined);
}

void CVireoCtrl::SetSpecialDefaults(int family, int variant) {
    m_specials.SetDefaults(family, variant, m_device.GetDeviceInfo().Size);
    for (int index = 0; index < CVireoSpecialSettings::kFlagCount; ++index)
        if (!m_protocol.SetSpecialAuto(index, m_specials.GetAutoSpecial(index + 1)))
            return;
}

int CVireoCtrl::SetSpecialEnable(int index, int on) {
    if (index < 0 || index >= CVireoSpecialSettings::kFlagCount)
        return 0;
    m_specials.SetAutoSpecial(index + 1, on);
    return m_protocol.SetSpecialAuto(index, on ? 1 : 0);
}

ISpecialWindow* CVireoCtrl::SpecialWindow(int kind) {
    return m_frame.GetTargetObjectFile(kind) ? &m_specialWindow : nullptr;
}

// ---- Steps -------------------------------------------------------------------------------------

bool CVireoCtrl::SpecialBufferBytes(uint32_t address, uint32_t count, std::vector<uint8_t>& bytes) {
    bytes.resize(count);
    return m_frame.TakeBytes(address, count, bytes.data());
}

int CVireoCtrl::SendSpecialPacket(int index, const uint8_t* data, uint32_t count,
                                  SpecialBlock* answer) {
    // The packet's count byte holds the index and the data: longer data cannot be sent.
    if (count > kPacketData) {
        ErrorBox(IDS_SPECIAL_NOT_VALID);
        return 0;
    }
    return m_protocol.SetTransferKind(0) && SendSpecialPacketAsIs(index, data, count, answer);
}

int CVireoCtrl::SendSpecialPacketAsIs(int index, const uint8_t* data, uint32_t count,
                                      SpecialBlock* answer) {
    const SpecialBlock packet = MakeSpecialBlock(static_cast<uint8_t>(index), data, count);
    SpecialBlock reply;
    if (!m_protocol.SendSpecialHXS(Report(), packet, reply) || !m_protocol.GetStepStatus())
        return 0;
    if (answer)
        *answer = reply;
    return 1;
}

int CVireoCtrl::DoSpecialFunction(int index) {
    if (!IsStatusOk())
        return 1;
    return SendSpecialPacket(index, nullptr, 0, nullptr);
}

int CVireoCtrl::SendSpecialData(int index, uint32_t count, const uint8_t* data) {
    if (!IsStatusOk())
        return 1;
    return SendSpecialPacket(index, data, count, nullptr);
}

int CVireoCtrl::SendSpecialDataFromBuffer(uint32_t count, uint32_t address, int index) {
    if (!IsStatusOk())
        return 1;
    std::vector<uint8_t> bytes;
    if (!SpecialBufferBytes(address, count, bytes))
        return 0;
    return SendSpecialPacket(index, bytes.data(), count, nullptr);
}

int CVireoCtrl::ProgramSpecialBlock(uint32_t count, const uint8_t* data, uint32_t address) {
    if (!IsStatusOk())
        return 1;
    if (!m_protocol.SetTransferKind(0))
        return 0;
    return ProgramDownload(address, count,
                           [data](uint32_t offset, uint32_t) { return data + offset; });
}

int CVireoCtrl::ProgramSpecialFromBuffer(uint32_t count, uint32_t address) {
    if (!IsStatusOk())
        return 1;
    std::vector<uint8_t> bytes;
    if (!SpecialBufferBytes(address, count, bytes))
        return 0;
    return ProgramSpecialBlock(count, bytes.data(), address);
}

int CVireoCtrl::UploadSpecial(uint32_t address, uint32_t count, uint8_t* into) {
    std::vector<uint8_t> bytes(std::max<uint32_t>(count, 1));
    int result = XFER_OK;
    m_protocol.InitTransfer(count);
    if (!m_protocol.Upload(address, count, bytes.data(), Report(), result, false, false) ||
        result != XFER_OK)
        return 0;
    if (into)
        std::copy(bytes.begin(), bytes.begin() + count, into);
    return 1;
}

// ---- The programming cycle ---------------------------------------------------------------------

int CVireoCtrl::DoPreProgSpecials() {
    if (!IsStatusOk())
        return 1;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    for (const PreProgStep& step : kPreProg)
        if (step.family == info.Family && VariantMatches(step.variant, info.Variant) &&
            m_specials.GetAutoSpecial(step.flag))
            return DoSpecialFunction(step.k);
    return 1;
}

int CVireoCtrl::DoAutoSpecials() {
    if (!IsStatusOk())
        return 1;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    bool handled = false;
    const int result = AutoSpecialFamily(info.Family, info.Variant, handled);
    return handled ? result : AutoSpecialsByTable(info.Family, info.Variant);
}

int CVireoCtrl::AutoSpecialsByTable(int family, int variant) {
    const DeviceInfo& info = m_device.GetDeviceInfo();
    for (const AutoStep& step : kAutoSteps) {
        if (step.family != family || !VariantMatches(step.variant, variant) ||
            !m_specials.GetAutoSpecial(step.flag))
            continue;
        uint32_t address = step.offset;
        switch (step.base) {
        case ABS: break;
        case SIZE: address += info.Size; break;
        case TOP1: address += info.TopAddress + 1; break;
        case AREA_END: address += static_cast<uint32_t>(m_device.GetAreaEnd(0)); break;
        }
        int done = 1;
        switch (step.kind) {
        case K::F: done = DoSpecialFunction(step.k); break;
        case K::P: done = ProgramSpecialFromBuffer(step.count, address); break;
        case K::D: done = SendSpecialDataFromBuffer(step.count, address, step.k); break;
        }
        if (!done)
            return 0;
    }
    return 1;
}

int CVireoCtrl::AutoSpecialFamily(int family, int v, bool& handled) {
    handled = true;
    const uint32_t size = m_device.GetDeviceInfo().Size;
    auto on = [this](int n) { return m_specials.GetAutoSpecial(n) != 0; };
    auto value = [this](int i) { return m_specials.GetValue(i); };
    switch (family) {
    case 2:
        // Only variant 0 has a step after programming.
        handled = v != 0;
        return 1;
    case 14: {
        if (on(1)) {
            const uint8_t b = static_cast<uint8_t>(value(0) | 0xF0);
            if (!SendSpecialData(0, 1, &b))
                return 0;
        }
        if (on(2)) {
            const uint8_t b[2] = {static_cast<uint8_t>(value(1) | 0xF0),
                                  static_cast<uint8_t>(value(2) | 0xF0)};
            if (!SendSpecialData(1, 2, b))
                return 0;
        }
        return 1;
    }
    case 15: {
        if (on(1)) {
            const uint8_t b[2] = {static_cast<uint8_t>(value(0) >> 8),
                                  static_cast<uint8_t>(value(0))};
            if (!SendSpecialData(1, 2, b))
                return 0;
        }
        return on(2) ? DoSpecialFunction(3) : 1;
    }
    case 17: {
        const uint32_t c = SectorLockDataLength(17, v);
        if (on(2) && !SendSpecialDataFromBuffer(c, size + SectorLockDataOffset(v), 1))
            return 0;
        if (on(4) && !DoSpecialFunction(2))
            return 0;
        return on(5) ? DoSpecialFunction(3) : 1;
    }
    case 18: {
        const uint32_t m = (v & 0x0C) == 4 ? 64 : (v & 0x0C) == 8 ? 128 : 0;
        if (on(1) && m > 0 && !ProgramSpecialFromBuffer(m, size))
            return 0;
        if (on(2) && IsStatusOk()) {
            std::vector<uint8_t> bytes;
            if (!SpecialBufferBytes(size + m, 2, bytes))
                return 0;
            const uint8_t b[2] = {(v & 3) == 2 ? bytes[1] : uint8_t{0}, bytes[0]};
            if (!SendSpecialData(1, 2, b))
                return 0;
        }
        return on(3) ? DoSpecialFunction(0) : 1;
    }
    case 22: {
        if (!on(2) || !IsStatusOk())
            return 1;
        std::vector<uint8_t> bytes;
        if (!SpecialBufferBytes(size, 8, bytes))
            return 0;
        for (uint8_t b : bytes)
            if (b > 1)
                return 1;
        return SendSpecialData(1, 8, bytes.data());
    }
    case 24: return on(2) ? SendSpecialDataFromBuffer(SectorLockDataLength(24, v), size, 1) : 1;
    case 28: {
        const uint32_t e = Eeprom28(v);
        if (on(1) && e > 0 && !ProgramSpecialFromBuffer(e, size))
            return 0;
        if (on(2) && !SendSpecialDataFromBuffer(1, size + e, 1))
            return 0;
        return on(3) ? SendSpecialDataFromBuffer(1, size + e + 1, 2) : 1;
    }
    case 40: return AutoSpecial40(v);
    case 42: {
        const uint32_t b = size + (v == 2 ? 0x1000 : 0);
        if (v == 3)
            return (!on(2) || SendSpecialDataFromBuffer(1, b + 2, 2)) &&
                           (!on(1) || SendSpecialDataFromBuffer(1, b, 0))
                       ? 1
                       : 0;
        if (v == 4)
            return (!on(2) || SendSpecialDataFromBuffer(4, b, 1)) &&
                           (!on(1) || SendSpecialDataFromBuffer(1, b + 4, 0))
                       ? 1
                       : 0;
        return (!on(2) || SendSpecialDataFromBuffer(2, b, 1)) &&
                       (!on(3) || SendSpecialDataFromBuffer(1, b + 3, 2)) &&
                       (!on(1) || SendSpecialDataFromBuffer(1, b + 2, 0))
                   ? 1
                   : 0;
    }
    case 43:
        switch (v) {
        case 0:
        case 1: return on(3) ? SendSpecialDataFromBuffer(1, 0x10000, 0) : 1;
        case 2: return on(2) ? ProgramSpecialFromBuffer(1, size + 32) : 1;
        case 3: return on(1) ? DoSpecialFunction(0) : on(2) ? DoSpecialFunction(1) : 1;
        case 4: return on(2) ? ProgramSpecialFromBuffer(2, size + 32) : 1;
        default: return 1;
        }
    default: handled = false; return 1;
    }
}

int CVireoCtrl::AutoSpecial40(int v) {
    uint32_t e = 0;
    if (!Family40Eeprom(v, e)) {
        ErrorBox(IDS_SPECIAL_VARIANT_UNSUPPORTED);
        return 0;
    }
    auto on = [this](int n) { return m_specials.GetAutoSpecial(n) != 0; };
    const uint32_t f = v == 11 ? 2 : (v >= 12 && v <= 17) ? 3 : 1;
    const uint32_t a = m_device.GetDeviceInfo().Size + e;
    if (on(2) && !SendSpecialDataFromBuffer(f, a, 1))
        return 0;
    if (on(4) && IsStatusOk() && !CalibrationCopy40(v, a))
        return 0;
    return on(3) ? SendSpecialDataFromBuffer(1, a + f, 2) : 1;
}

int CVireoCtrl::CalibrationCopy40(int v, uint32_t a) {
    const uint32_t r = (v == 8 || v == 9)     ? a + 2
                       : v == 11              ? a + 3
                       : (v == 12 || v == 13) ? a + 4
                                              : 0;
    const uint32_t k = (v == 8 || v == 9 || v == 11 || v == 13) ? 2 : v == 12 ? 3 : 0;
    std::vector<uint8_t> rec, fuse;
    if (!SpecialBufferBytes(r, 3, rec) || !SpecialBufferBytes(a, 1, fuse))
        return 0;
    uint32_t target = rec[0] | static_cast<uint32_t>(rec[1]) << 8;
    uint32_t from = r + 3;
    if (v == 11 || v == 12 || v == 13) {
        if (k != 2)
            target |= static_cast<uint32_t>(rec[2]) << 16;
        const int s = fuse[0] & 7;
        int i = 0;
        if (v == 13)
            i = s == 4 ? 1 : 0;
        else
            i = s == 2 ? 1 : s == 3 ? 2 : s == 4 ? 3 : 0;
        from = r + k + static_cast<uint32_t>(i) + 1;
    }
    uint8_t calibration = 0;
    if (!UploadSpecial(from, 1, &calibration))
        return 0;
    // Whether the byte could be programmed does not end the routine.
    ProgramSpecialBlock(1, &calibration, target);
    return 1;
}

// ---- The special operations --------------------------------------------------------------------

int CVireoCtrl::RunSpecialFunction(int index, uint32_t length, const uint8_t* data) {
    return RunGenericSpecial(m_frame, OP_SPECIAL, index, length, data, m_generic);
}

int CVireoCtrl::RunSpecialOperation(int code, SpecialOpArgs& args) {
    if (code < OP_SPECIAL_FIRST || code > OP_SPECIAL_LAST)
        return 0;
    // Family 40 variants without a layout have no addresses to work on.
    const DeviceInfo& info = m_device.GetDeviceInfo();
    uint32_t eeprom = 0;
    if (info.Family == 40 && !Family40Eeprom(info.Variant, eeprom)) {
        ErrorBox(IDS_SPECIAL_VARIANT_UNSUPPORTED);
        return 0;
    }
    m_specialArgs = args;
    m_specialFailed = false;
    const FrameCommand command{code, IDS_SPECIAL_REPORT, FRAME_ANY_MODE, false};
    m_frame.RunCommand(command);
    return m_specialFailed ? 0 : 1;
}

int CVireoCtrl::RunSpecialByFamily(int family, int index) {
    SpecialOpArgs args{index};
    switch (family) {
    case 19: return RunSpecialFunction(index, 0, nullptr);
    case 36: return RunSpecialOperation(24, args);
    case 43: return RunSpecialOperation(27, args);
    case 51: return RunSpecialOperation(29, args);
    default: return 0;
    }
}

int CVireoCtrl::DoSpecialOperation(int code) {
    m_frame.BeginBody();
    SetReportOperation(ROP_SPECIAL);
    if (code == OP_SPECIAL)
        return DoGenericSpecial();
    // Operations that work on the buffer need an object window first.
    const int variant = m_device.GetDeviceInfo().Variant;
    if ((code == 24 || (code == 27 && variant != 3)) || (code == 29 && variant == 0)) {
        if (!m_frame.TakeTargetObjectFile())
            return 0;
    }
    CReverseCheckOff reverse(m_protocol);
    if (!reverse.TurnOff() || !BeginOperation())
        return 0;
    if (!IsStatusOk())
        m_specialFailed = true;
    // Operation 22 sends its special whatever the status.
    if ((IsStatusOk() || code == 22) && !SpecialOperationSteps(code))
        return 0;
    if (!reverse.Restore() || !m_protocol.SetSocketResult(0, SRC_DONE, 0) ||
        !m_protocol.GetStatus())
        return 0;
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    Report()->Finish();
    return 1;
}

int CVireoCtrl::DoGenericSpecial() {
    if (!BeginOperation())
        return 0;
    if (IsStatusOk() && !SendSpecialPacket(m_generic.index, m_generic.data.data(),
                                           static_cast<uint32_t>(m_generic.data.size()), nullptr))
        return 0;
    if (!m_protocol.GetStatus())
        return 0;
    return FinishWithReport();
}

int CVireoCtrl::SpecialOperationSteps(int code) {
    using Steps = int (CVireoCtrl::*)();
    static constexpr Steps kSteps[] = {
        &CVireoCtrl::SpecialOp14, &CVireoCtrl::SpecialOp15, &CVireoCtrl::SpecialOp16,
        &CVireoCtrl::SpecialOp17, &CVireoCtrl::SpecialOp18, &CVireoCtrl::SpecialOp19,
        &CVireoCtrl::SpecialOp20, &CVireoCtrl::SpecialOp21, &CVireoCtrl::SpecialOp22,
        &CVireoCtrl::SpecialOp23, &CVireoCtrl::SpecialOp24, &CVireoCtrl::SpecialOp25,
        &CVireoCtrl::SpecialOp26, &CVireoCtrl::SpecialOp27, &CVireoCtrl::SpecialOp28,
        &CVireoCtrl::SpecialOp29,
    };
    static_assert(std::size(kSteps) == OP_SPECIAL_LAST - OP_SPECIAL_FIRST + 1);
    if (code < OP_SPECIAL_FIRST || code > OP_SPECIAL_LAST)
        return 1;
    return (this->*kSteps[code - OP_SPECIAL_FIRST])();
}

// ---- The special operations' steps, one function an operation ------------------------------
// Each runs once the status is good (operation 22 whatever it is) and returns 0 to stop the
// body. The window's bytes come through the frame's take (SpecialBufferBytes,
// ProgramSpecialFromBuffer, SendSpecialDataFromBuffer), as the operation runs.

int CVireoCtrl::SpecialPacket(int index, std::initializer_list<uint8_t> data) {
    const std::vector<uint8_t> bytes(data);
    return SendSpecialPacket(index, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
}

int CVireoCtrl::UploadWhileOk(uint32_t address, uint32_t count, uint8_t* into) {
    return !IsStatusOk() || UploadSpecial(address, count, into);
}

int CVireoCtrl::ReadBackSpecial(int index, uint8_t* into, size_t count) {
    if (!IsStatusOk())
        return 1;
    SpecialBlock reply;
    if (!m_protocol.SetTransferKind(0) ||
        !m_protocol.SendSpecialHXS(Report(), SpecialBlock{static_cast<uint8_t>(index)}, reply) ||
        !m_protocol.GetStepStatus())
        return 0;
    // The reply block: the index, then the data.
    for (size_t b = 0; into && b < count && b + 1 < reply.size(); ++b)
        into[b] = reply[b + 1];
    return 1;
}

int CVireoCtrl::ConfigurationSteps(uint32_t word, uint32_t wordBytes, uint32_t idAddress) {
    switch (m_specialArgs.index) {
    case 0: return ProgramSpecialFromBuffer(wordBytes, word);
    case 1: return ProgramSpecialFromBuffer(8, idAddress);
    case 2: {
        std::vector<uint8_t> bytes;
        return SpecialBufferBytes(word, 2, bytes) && m_protocol.SetTransferKind(0) &&
               SendSpecialPacket(2, bytes.data(), 2, nullptr);
    }
    default: return 1;
    }
}

int CVireoCtrl::SpecialOp14() {
    return ConfigurationSteps(0x1FFE, 2, m_device.GetDeviceInfo().Size);
}

int CVireoCtrl::SpecialOp15() {
    const int v = m_device.GetDeviceInfo().Variant;
    return ConfigurationSteps(0x400E, v == 31 || v == 37 ? 4 : 2, 0x4000);
}

int CVireoCtrl::SpecialOp16() {
    const int i = m_specialArgs.index;
    uint8_t* p = m_specialArgs.data;
    const uint32_t size = m_device.GetDeviceInfo().Size;
    auto value = [this](int n) { return static_cast<uint8_t>(m_specials.GetValue(n) | 0xF0); };
    if (!m_protocol.SetTransferKind(0) || (i == 1 && !SpecialPacket(0, {value(0)})) ||
        (i == 2 && !SpecialPacket(1, {value(1), value(2)})))
        return 0;
    return p && UploadWhileOk(size + 2, 1, p) && UploadWhileOk(size, 2, p + 1);
}

int CVireoCtrl::SpecialOp17() {
    const int i = m_specialArgs.index;
    const uint32_t address = m_specials.GetValue(0);
    if (!m_protocol.SetTransferKind(0) || (i == 1 && !SpecialPacket(2, {})) ||
        (i == 2 &&
         !SpecialPacket(1, {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)})) ||
        (i == 3 && !SpecialPacket(3, {})))
        return 0;
    return ReadBackSpecial(0, m_specialArgs.data, 2);
}

int CVireoCtrl::SpecialOp18() {
    uint8_t* p = m_specialArgs.data;
    return m_protocol.SetTransferKind(0) && p && SpecialPacket(0, {p[0]});
}

int CVireoCtrl::SpecialOp19() {
    const int i = m_specialArgs.index;
    uint8_t* p = m_specialArgs.data;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (!m_protocol.SetTransferKind(0) ||
        (i == 1 && !SendSpecialPacket(1, p, m_specialArgs.length, nullptr)) ||
        (i == 2 && !SpecialPacket(0, {})))
        return 0;
    return !p ||
           UploadWhileOk(info.Size + SectorLockDataOffset(info.Variant), m_specialArgs.length, p);
}

int CVireoCtrl::SpecialOp20() {
    const uint32_t value = m_specialArgs.value;
    if (!m_protocol.SetTransferKind(0) ||
        (m_specialArgs.index == 1 &&
         !SpecialPacket(1, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)})))
        return 0;
    return ReadBackSpecial(2, m_specialArgs.data, 5);
}

int CVireoCtrl::SpecialOp21() {
    static constexpr int kIndexes[] = {-1, 3, 0, 1, 2, 4};
    const int i = m_specialArgs.index;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    auto value = [this](int n) { return static_cast<uint8_t>(m_specials.GetValue(n)); };
    if (!m_protocol.SetTransferKind(0) || (i == 1 && !SpecialPacket(3, {value(0), value(1)})) ||
        (i >= 2 && i <= 5 && !SpecialPacket(kIndexes[i], {})))
        return 0;
    const uint32_t count = info.Variant == 0 ? 3 : info.Variant == 2 ? 4 : 0;
    return UploadWhileOk(info.Size, count, m_specialArgs.data);
}

int CVireoCtrl::SpecialOp22() {
    // The status byte goes out on the transfer kind the operation found.
    const uint8_t status = static_cast<uint8_t>(m_specialArgs.value);
    if (m_specialArgs.index == 1 && !SendSpecialPacketAsIs(0, &status, 1, nullptr))
        return 0;
    return m_protocol.SetTransferKind(0) &&
           UploadWhileOk(m_device.GetDeviceInfo().Size, 1, m_specialArgs.data);
}

int CVireoCtrl::SpecialOp23() {
    const int i = m_specialArgs.index;
    uint8_t* p = m_specialArgs.data;
    const auto value = static_cast<uint8_t>(m_specialArgs.value);
    if (!m_protocol.SetTransferKind(0) || (i == 1 && !SpecialPacket(1, {value})) ||
        (i == 2 && !SpecialPacket(2, {value})))
        return 0;
    if (!IsStatusOk())
        return 1;
    const uint32_t end = static_cast<uint32_t>(m_device.GetAreaEnd(0));
    return p && UploadSpecial(end - 1, 1, p) && UploadSpecial(end, 1, p + 1) &&
           m_protocol.GetStepStatus();
}

int CVireoCtrl::SpecialOp24() {
    const int i = m_specialArgs.index;
    const int v = m_device.GetDeviceInfo().Variant;
    if (i == 0)
        return ProgramSpecialFromBuffer(0x800, 0xF000);
    if (i == 1)
        return ProgramSpecialFromBuffer(0x800, 0xF800);
    if (i == 2 && v == 0)
        return ProgramSpecialFromBuffer(7, 0x10000);
    if (i == 2 && v == 1)
        return ProgramSpecialFromBuffer(2, 0x10000) && ProgramSpecialFromBuffer(3, 0x10005);
    return 1;
}

int CVireoCtrl::SpecialOp25() {
    const DeviceInfo& info = m_device.GetDeviceInfo();
    const int v = info.Variant;
    uint32_t e = 0;
    Family40Eeprom(v, e);
    const uint32_t f = v == 11 ? 2 : (v >= 12 && v <= 17) ? 3 : 1;
    const uint32_t a = info.Size + e;
    if (!m_protocol.SetTransferKind(0))
        return 0;
    // A refused data special does not end the operation.
    switch (m_specialArgs.index) {
    case 0: return e > 0 ? ProgramSpecialFromBuffer(e, info.Size) : 1;
    case 1: SendSpecialDataFromBuffer(f, a, 1); return 1;
    case 2: SendSpecialDataFromBuffer(1, a + f, 2); return 1;
    case 3: return CalibrationCopy40(v, a);
    default: return 1;
    }
}

int CVireoCtrl::SpecialOp26() {
    // Per variant: the data specials each index sends (count, offset from the data's base, k).
    struct DataSpecial {
        int variant; // -1: the variants without a row of their own
        int index;
        uint32_t count;
        uint32_t offset;
        int k;
    };
    static constexpr DataSpecial kRows[] = {
        {3, 0, 1, 0, 0},  {3, 2, 1, 1, 2},  {4, 0, 1, 4, 0},  {4, 1, 4, 0, 1},
        {-1, 0, 1, 2, 0}, {-1, 1, 2, 0, 1}, {-1, 2, 1, 3, 2},
    };
    const DeviceInfo& info = m_device.GetDeviceInfo();
    const int v = info.Variant;
    const int i = m_specialArgs.index;
    const uint32_t base = info.Size + (v == 2 ? 0x1000 : 0);
    if (!m_protocol.SetTransferKind(0))
        return 0;
    const int rowVariant = v == 3 || v == 4 ? v : -1;
    // A refused data special does not end the operation; a refused download does.
    for (const DataSpecial& row : kRows)
        if (row.variant == rowVariant && row.index == i)
            SendSpecialDataFromBuffer(row.count, base + row.offset, row.k);
    return i == 3 && v == 2 ? ProgramSpecialFromBuffer(0x1000, info.Size) : 1;
}

int CVireoCtrl::SpecialOp27() {
    const int i = m_specialArgs.index;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    switch (info.Variant) {
    case 0:
    case 1:
        if (i == 0)
            return ProgramSpecialFromBuffer(info.Size, 0);
        if (i == 1)
            return ProgramSpecialFromBuffer(0xFFF, 0xF000);
        return i == 2 ? SendSpecialDataFromBuffer(1, 0x10000, 0) : 1;
    case 2:
    case 4:
        if (i == 0)
            return ProgramSpecialFromBuffer(32, info.Size);
        return i == 1 ? ProgramSpecialFromBuffer(info.Variant == 2 ? 1 : 2, info.Size + 32) : 1;
    case 3: return i == 0 || i == 1 ? DoSpecialFunction(i) : 1;
    default: return 1;
    }
}

int CVireoCtrl::SpecialOp28() {
    return m_specialArgs.index == 0
               ? ProgramSpecialFromBuffer(1, m_device.GetDeviceInfo().Size + 0x1000)
               : 1;
}

int CVireoCtrl::SpecialOp29() {
    static constexpr uint32_t kCounts[] = {0x800, 0x40, 1, 1};
    static constexpr uint32_t kOffsets[] = {0, 0x800, 0x840, 0x841};
    const int i = m_specialArgs.index;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (info.Variant != 0 || i < 0 || i > 3)
        return 1;
    return ProgramSpecialFromBuffer(kCounts[i], info.Size + kOffsets[i]);
}
