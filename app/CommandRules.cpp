#include "app/CommandRules.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"

namespace {

enum Family { V = FAMILY_VIREO, H = FAMILY_HALCYON, G = FAMILY_GARNET, P = FAMILY_PELICAN };

// The device test a rule asks of the selected device.
using DeviceTest = bool (CDeviceTypeDlg::*)() const;

bool Device(const CommandState& s, DeviceTest test) { return s.device && (s.device->*test)(); }

// "L and test" for the families that have the command.
bool OnLineWith(const CommandState& s, DeviceTest test) { return s.onLine && Device(s, test); }

bool In(int family, std::initializer_list<int> families) {
    for (int f : families)
        if (f == family)
            return true;
    return false;
}

} // namespace

namespace CommandRules {

std::optional<bool> Enabled(int id, const CommandState& s) {
    const int f = s.family;
    const bool L = s.onLine;
    switch (id) {
    case 35000:
    case 32792: return L && (In(f, {V, H, G, P}) || f == FAMILY_NONE);
    case 32793: return L && In(f, {V, H});
    case 35001: return f == P ? L : L && In(f, {V, H, G}) && Device(s, &CDeviceTypeDlg::CanRead);
    case 32782: return L && In(f, {V, H, G}) && Device(s, &CDeviceTypeDlg::CanRead);
    case 35002:
    case 32783:
        return In(f, {V, H, G, P}) && OnLineWith(s, &CDeviceTypeDlg::CanBlankCheck);
    case 35003:
        return f == P || (In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanChecksum));
    case 32784:
        return In(f, {V, H, G, P}) && OnLineWith(s, &CDeviceTypeDlg::CanChecksum);
    case 35004:
    case 32785: return In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanVerify);
    case 32860: return In(f, {V, G}) && OnLineWith(s, &CDeviceTypeDlg::CanRead);
    case 35005: return In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanErase);
    case 32786:
        // The Vireo's menu item tests only the device's erasable flag.
        return f == V ? OnLineWith(s, &CDeviceTypeDlg::IsErasable)
                      : In(f, {H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanErase);
    case 35006:
    case 32787: return In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanProgram);
    case 35007:
    case 32788: return In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::HasSpecialFunctions);
    case 35008:
    case 32797: return In(f, {V, H, G}) && OnLineWith(s, &CDeviceTypeDlg::CanSerialNumber);
    case 35009: return f == H ? L : In(f, {V, G}) && OnLineWith(s, &CDeviceTypeDlg::CanManual);
    case 32789: return In(f, {V, G}) && OnLineWith(s, &CDeviceTypeDlg::CanManual);
    case 35010:
    case 32790: return f == H ? L : In(f, {V, G}) && OnLineWith(s, &CDeviceTypeDlg::CanAppend);
    case 32815:
    case 32816:
    case 32814: return f == H && L;
    case 35011: return f == V && !s.usbLink && OnLineWith(s, &CDeviceTypeDlg::CanPlayJamOrXsvf);
    case 32864: return f == V && OnLineWith(s, &CDeviceTypeDlg::CanPlayJam);
    case 32859: return f == V && OnLineWith(s, &CDeviceTypeDlg::CanPlayXsvf);
    case 32779:
    case 32811:
    case 32884: return L && In(f, {V, H, G, P});
    case 32780:
        if (!In(f, {V, H, G}))
            return std::nullopt;
        return L && s.scriptSet;
    case 32775: return f != G;
    case 32794:
        if (!In(f, {V, H, G}))
            return std::nullopt;
        return s.device && s.device->GetDeviceInfo().NoteNumber != 0;
    default: return std::nullopt;
    }
}

} // namespace CommandRules
