#include "devices/DeviceStatusText.h"

#include "platform/StringTable.h"

namespace {
enum : uint32_t { IDS_NO_DEVICE_SELECTED = 9000 };
} // namespace

void CDeviceStatusText::Set(const std::string& deviceText, const std::string& adapterText) {
    device = deviceText;
    adapter = adapterText;
    if (onChange)
        onChange();
}

void CDeviceStatusText::Clear() { Set(LoadString(IDS_NO_DEVICE_SELECTED), {}); }

CDeviceStatusText& DeviceStatusText() {
    static CDeviceStatusText texts{LoadString(IDS_NO_DEVICE_SELECTED), {}, {}};
    return texts;
}
