#include "specials/ItemSpecialDlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"

#include <initializer_list>

namespace {

constexpr int kItemsIdd = 188;
constexpr uint32_t kHelpScripts = 3508;
constexpr uint32_t kHelpFromFile = 3501;
constexpr int ANY = -1;

using Item = CItemSpecialDlg::Item;
constexpr Item AP(uint32_t label) { return {label, true, true}; }
constexpr Item A(uint32_t label) { return {label, true, false}; }

struct ItemRow {
    std::initializer_list<int> families;
    std::initializer_list<int> variants; // {ANY}: every variant not listed before
    std::array<Item, 5> items;
};

// The first row that matches wins.
const ItemRow kItems[] = {
    {{1, 45}, {3}, {A(11001)}},
    {{1, 45}, {ANY}, {AP(11001)}},
    {{32}, {ANY}, {AP(11002), AP(11003), AP(11004)}},
    {{39}, {ANY}, {A(11008)}},
    {{47}, {0}, {A(11012), A(11013)}},
    {{48}, {0}, {A(11014), AP(11015), AP(11001)}},
    {{19}, {0}, {AP(11020), AP(11021), AP(11022)}},
    {{19}, {1}, {AP(11020), AP(11021)}},
    {{36}, {ANY}, {AP(11005), AP(11006), AP(11007)}},
    {{43}, {0, 1}, {AP(11009), AP(11010), AP(11011)}},
    {{43}, {2}, {AP(11010), AP(11011)}},
    {{43}, {3}, {AP(3555), AP(3556)}},
    {{43}, {4}, {AP(11010), AP(11019)}},
    {{51}, {ANY}, {AP(11005), AP(11016), AP(11017), AP(11018)}},
};

bool Has(std::initializer_list<int> list, int value) {
    for (int x : list)
        if (x == value || x == ANY)
            return true;
    return false;
}

} // namespace

std::array<Item, 5> CItemSpecialDlg::ItemsFor(int family, int variant) {
    for (const ItemRow& row : kItems)
        if (Has(row.families, family) && Has(row.variants, variant))
            return row.items;
    return {};
}

void CItemSpecialDlg::OnLaunch() {
    if (!Controller())
        return;
    m_family = Controller()->SpecialDevice().GetDeviceInfo().Family;
    m_items = ItemsFor(m_family, Variant());
    if (m_family == 43 && Variant() == 3)
        m_exclusion[0][1] = m_exclusion[1][0] = true;
}

void CItemSpecialDlg::OnInitDialog() {
    SetHelpText(m_family == 51 ? kHelpFromFile : kHelpScripts);
    // Its help text points at F1 for the device's note.
    m_hasHelp = true;
    if (Controller())
        SetCaption(LoadString(IDS_SPECIAL_CAPTION) +
                   Controller()->SpecialDevice().GetDeviceInfo().Name);
    for (int row = 1; row <= kRows; ++row) {
        const Item& item = m_items[static_cast<size_t>(row - 1)];
        SpecialRow& r = Row(row);
        r = SpecialRow{};
        r.visible = item.label != 0;
        r.label = item.label ? LoadString(item.label) : std::string();
        r.autoVisible = item.autoShown;
        r.progVisible = item.progShown;
        r.progId = kSpecialRowIds[static_cast<size_t>(row - 1)].prog;
        r.autoId = kSpecialRowIds[static_cast<size_t>(row - 1)].autoBox;
    }
    LoadAutoBoxes();
    SetScriptTooltips();
}

void CItemSpecialDlg::OnProg(int row) {
    if (row < 1 || row > kRows || !Controller() || !IsVireo())
        return;
    if (Idd() == kItemsIdd) {
        // Only the first three functions have a Prog button in any family.
        if (row <= 3)
            Controller()->RunSpecialFunction(row - 1, 0, nullptr);
        return;
    }
    Controller()->RunSpecialByFamily(m_family, row - 1);
}

void CItemSpecialDlg::OnAuto(int row) {
    if (row < 1 || row > kRows)
        return;
    const bool on = Row(row).autoChecked;
    SetAutoUsual(row - 1, on);
    if (on) {
        for (int other = 1; other <= kRows; ++other) {
            if (!m_exclusion[static_cast<size_t>(row - 1)][static_cast<size_t>(other - 1)])
                continue;
            Row(other).autoChecked = false;
            SetAutoUsual(other - 1, false);
        }
    }
    RefreshIndicator();
}
