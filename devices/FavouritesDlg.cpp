/*
 * Keeps the names of the favourite slots in the registry, one key per slot with a two-digit number
 * such as 03. The name alone decides whether a slot counts as used. The settings themselves are
 * saved and restored by the controller, which is handed the highlighted slot number.
 */
#include "devices/FavouritesDlg.h"

#include "devices/DeviceStatusText.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/DeviceWindows.h"
#include "platform/RegistryKey.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {

constexpr uint32_t IDS_DELETE_FAVOURITE = 470;
const char* const kFavourites = "Favourites";
const char* const kName = "Name";

} // namespace

int CFavouritesDlg::DoModal() { return DeviceWindows().RunFavourites(*this); }

std::string CFavouritesDlg::ReadName(int slot, const std::string& byDefault) const {
    CRegistryKey key;
    if (key.OpenForModel(kFavourites, Format("%02d", slot).c_str()) != 0)
        return byDefault;
    std::string name;
    key.GetStringDefault(kName, name, byDefault);
    return name;
}

std::vector<std::string> CFavouritesDlg::Rows() const {
    std::vector<std::string> rows;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::string name = ReadName(slot, kFree);
        // A missing key already yields kFree as the default, but a deleted slot has an empty name
        // stored, so that case is mapped here.
        rows.push_back(name.empty() ? kFree : name);
    }
    return rows;
}

// Out-of-range numbers are ignored, which keeps m_slot within 0 to 9.
void CFavouritesDlg::SetSlot(int slot) {
    if (slot >= 0 && slot < kSlots)
        m_slot = slot;
}

bool CFavouritesDlg::IsUsed(int slot) const { return !ReadName(slot, "").empty(); }

std::string CFavouritesDlg::ProposedName() { return DeviceStatusText().device; }

void CFavouritesDlg::Save(const std::string& name) {
    CRegistryKey key;
    if (key.OpenForModel(kFavourites, Format("%02d", m_slot).c_str()) == 0)
        key.SetString(kName, name);
    // Closed first, so this key is not held open while the controller saves to the slot.
    key.Close();
    if (m_owner)
        m_owner->SaveToFavourite(m_slot);
}

bool CFavouritesDlg::Delete() {
    if (MessageBoxId(IDS_DELETE_FAVOURITE, MsgButtons::YesNoDefaultNo, MsgIcon::Question) != IDYES)
        return false;
    CRegistryKey key;
    if (key.OpenForModel(kFavourites, Format("%02d", m_slot).c_str()) != 0)
        return false;
    // Blanking the name is enough to free the slot, since IsUsed tests nothing else.
    key.SetString(kName, "");
    return true;
}

void CFavouritesDlg::Select() {
    if (m_owner)
        m_owner->LoadFromFavourite(m_slot);
}
