#pragma once
// The Special command: the checks shared by the three controllers, the launch table that
// maps a device's special-function family to the dialog each programmer family opens, and
// the launch of that dialog.

#include <memory>

class CSpecialDlg;
class ISpecialController;

// The dialog (IDD) that a programmer family (1 Vireo, 2 Halcyon, 3 Garnet) opens for a
// special-function family; 0 when it opens none.
int SpecialDialogFor(int programmerFamily, int specialFamily);

// The model of a dialog, from the dialog table (SpecialDialogTable.cpp); null for an IDD
// this version has no model for.
std::unique_ptr<CSpecialDlg> CreateSpecialDialog(int idd);

// The Special command once the controller set its report operation. Refuses, in this order:
// a connection mode other than on line (or demo when demoAllowed) with a beep, no device
// type with message 168; then sets *examined (the Vireo's specials-examined flag) when given;
// family 0 gives message 195. Then launches the family's dialog: 1 when one was shown, 0
// otherwise (a family without a dialog for this programmer does nothing at all).
int RunSpecialCommand(ISpecialController& controller, bool demoAllowed, bool* examined);

// Builds the model of the IDD, hands it the controller, programmer family and variant, and
// runs it; 1 when it ran. A dialog this version does not have yet is refused with a message.
int LaunchSpecialDialog(ISpecialController& controller, int idd);
