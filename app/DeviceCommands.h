#pragma once
// The device selection commands of the main window: the device type dialog and the
// favourites, run on the controller of the family in force.

class CMainFrame;

// The family's device type selection dialog; does nothing for a family without one.
void ChooseDeviceType(CMainFrame& frame);
// The favourites of the connected model; when it closes on line or in demo mode the family's
// type settings are saved as the current ones.
void ShowFavourites(CMainFrame& frame);
