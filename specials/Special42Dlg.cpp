#include "specials/Special42Dlg.h"

#include "devices/DeviceTypeDlg.h"

#include <cstdio>

namespace {

constexpr uint32_t kHelpObjectFile = 3513;
constexpr int kOperation26 = 26;
constexpr int kClockRow = 3;

struct ByteBox {
    int id;
    Byte42 which;
    const char* label;
};
const ByteBox kBytes[] = {
    {1428, Byte42::Status, "Status:"},
    {1429, Byte42::Vector, "Vector:"},
    {1430, Byte42::Bvec0, "BVEC0:"},
    {1431, Byte42::I2cSlave, "I2CSLAVE:"},
};

struct BitBox {
    int id;
    Byte42 which;
    int bit;
    const char* label; // null: the clock's caption by variant
};
const BitBox kBits[] = {
    {1087, Byte42::Lock, 1, "Lock 1"}, {1088, Byte42::Lock, 2, "Lock 2"},
    {1089, Byte42::Lock, 3, "Lock 3"}, {1091, Byte42::Lock, 7, "Config"},
    {1090, Byte42::Clock, 7, nullptr},
};
constexpr int kConfigBox = 1091;

const ByteBox* FindByte(int id) {
    for (const ByteBox& b : kBytes)
        if (b.id == id)
            return &b;
    return nullptr;
}

const BitBox* FindBit(int id) {
    for (const BitBox& b : kBits)
        if (b.id == id)
            return &b;
    return nullptr;
}

} // namespace

void CSpecial42Dlg::OnInitDialog() {
    const DeviceInfo& info = Controller()->SpecialDevice().GetDeviceInfo();
    m_data = CFamily42Bytes(Variant(), info.Size);
    SetCaption("Special Functions");
    static const char* const labels[4] = {"Lock Bits", "Status, Vector", "Clock", "Data"};
    for (int row = 1; row <= 4; ++row) {
        Row(row).visible = true;
        Row(row).label = labels[row - 1];
    }
    if (Variant() == 3)
        Row(2).visible = Row(4).visible = false;
    if (Variant() == 4)
        Row(kClockRow).visible = Row(4).visible = false;
    m_hasHelp = true;
    OpenData(kHelpObjectFile, kHelpObjectFile, "Enable Edit");
}

int CSpecial42Dlg::AutoIndex(int row) const {
    return row == kClockRow && Variant() == 3 ? 1 : row - 1;
}

uint32_t CSpecial42Dlg::TopAddress() const {
    return m_data.Base() + static_cast<uint32_t>(m_data.BytesCovered()) - 1;
}

void CSpecial42Dlg::OnRangeRaised() {
    m_data.ZeroAll();
    Store();
}

bool CSpecial42Dlg::ShowsBox(int id) const {
    if (const ByteBox* b = FindByte(id))
        return m_data.OffsetOf(b->which) >= 0;
    const BitBox* bit = FindBit(id);
    return bit && id != kConfigBox && m_data.OffsetOf(bit->which) >= 0;
}

std::string CSpecial42Dlg::BoxLabel(int id) const {
    if (id == kByteBoxes[1] && Variant() == 4)
        return "BVEC1:";
    if (const ByteBox* b = FindByte(id))
        return b->label;
    if (const BitBox* bit = FindBit(id))
        return bit->label ? bit->label : m_data.ClockCaption();
    return {};
}

std::string CSpecial42Dlg::BoxText(int id) const {
    const ByteBox* b = FindByte(id);
    if (!b || !IsLoaded())
        return {};
    char text[4];
    std::snprintf(text, sizeof text, "%02X", m_data.Value(b->which));
    return text;
}

bool CSpecial42Dlg::BitChecked(int id) const {
    const BitBox* b = FindBit(id);
    return b && m_data.Bit(b->which, b->bit);
}

bool CSpecial42Dlg::OnBoxEdited(int id, const std::string& text) {
    const ByteBox* b = FindByte(id);
    if (!b || !FieldsEnabled())
        return true;
    if (!m_data.EditByte(b->which, text))
        return false;
    Store();
    return true;
}

void CSpecial42Dlg::OnBitClicked(int id, bool on) {
    const BitBox* b = FindBit(id);
    if (!b || !FieldsEnabled())
        return;
    m_data.SetBit(b->which, b->bit, on);
    Store();
}

void CSpecial42Dlg::OnProg(int row) {
    if (!IsVireo())
        return;
    SpecialOpArgs args{row - 1};
    Controller()->RunSpecialOperation(kOperation26, args);
}
