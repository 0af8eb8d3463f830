// The steps that other parts of the program add to the Vireo's programming cycle: the Auto
// special enables the programmer is told of before and after the download. The special steps
// themselves are in VireoSpecials.cpp; the serial numbers' are the common part's and
// VireoSerial.cpp's.

#include "controllers/VireoCtrl.h"

int CVireoCtrl::ClearSpecialEnables() {
    if (!IsStatusOk())
        return 1;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    for (int index : CVireoSpecialSettings::ClearedIndexes(info.Family, info.Variant))
        if (!m_protocol.SetSpecialAuto(index, 0))
            return 0;
    return 1;
}

int CVireoCtrl::SendSpecialEnables() {
    if (!IsStatusOk())
        return 1;
    for (int index = 0; index < CVireoSpecialSettings::kFlagCount; ++index)
        if (!m_protocol.SetSpecialAuto(index, m_specials.GetAutoSpecial(index + 1)))
            return 0;
    return 1;
}
