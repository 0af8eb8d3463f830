/*
 * Keeps the program's one pair of device and adapter texts and calls onChange after each Set.
 */
#include "devices/DeviceStatusText.h"

#include "devices/DeviceMessages.h"
#include "platform/StringTable.h"

void CDeviceStatusText::Set(const std::string& deviceText, const std::string& adapterText) {
    device = deviceText;
    adapter = adapterText;
    // Both texts are already stored, so the handler sees a matching pair.
    if (onChange)
        onChange();
}

void CDeviceStatusText::Clear() { Set(LoadString(IDS_DEVICE_NONE_SELECTED), {}); }

CDeviceStatusText& DeviceStatusText() {
    static CDeviceStatusText texts{LoadString(IDS_DEVICE_NONE_SELECTED), {}, {}};
    return texts;
}
