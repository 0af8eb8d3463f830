/*
 * Runs the device type choice and the favourites dialog on the main window's current controller,
 * and does nothing while there is none. Settings are saved after the favourites only when on line.
 */
#include "app/DeviceCommands.h"

#include "app/MainFrame.h"
#include "devices/FavouritesDlg.h"
#include "platform/ShellState.h"

void ChooseDeviceType(CMainFrame& frame) {
    if (IProgrammerController* controller = frame.Controller())
        controller->ChooseDeviceType();
}

void ShowFavourites(CMainFrame& frame) {
    IProgrammerController* controller = frame.Controller();
    if (!controller)
        return;
    CDeviceTypeDlg* device = &controller->GetDeviceTypeDlg();
    CFavouritesDlg favourites(device->GetOwner());
    favourites.DoModal();
    if (Shell().onLine)
        device->SaveTypeSettings(-1);
}
