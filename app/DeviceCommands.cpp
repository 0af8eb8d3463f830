#include "app/DeviceCommands.h"

#include "app/MainFrame.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/VireoCtrl.h"
#include "devices/FavouritesDlg.h"
#include "platform/ShellState.h"

namespace {

// The current-device model of the family in force and its owner; null for a family this
// program has no controller for.
CDeviceTypeDlg* FamilyDevice(CMainFrame& frame) {
    switch (Shell().family) {
    case FAMILY_VIREO: return &frame.Vireo().GetDeviceTypeDlg();
    case FAMILY_HALCYON: return &frame.Halcyon().GetDeviceTypeDlg();
    default: return nullptr;
    }
}

} // namespace

void ChooseDeviceType(CMainFrame& frame) {
    switch (Shell().family) {
    case FAMILY_VIREO: frame.Vireo().ChooseDeviceType(); break;
    case FAMILY_HALCYON: frame.Halcyon().ChooseDeviceType(); break;
    default: break;
    }
}

void ShowFavourites(CMainFrame& frame) {
    CDeviceTypeDlg* device = FamilyDevice(frame);
    if (!device)
        return;
    CFavouritesDlg favourites(device->GetOwner());
    favourites.DoModal();
    if (Shell().onLine)
        device->SaveTypeSettings(-1);
}
