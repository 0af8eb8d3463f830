#include "link/UsbLink.h"

#include "link/UsbLibraryLink.h"

namespace {
UsbLinkLoader& Loader() {
    // By default the usb library is loaded from the executable's library folder.
    static UsbLinkLoader loader = []() -> std::unique_ptr<IUsbLink> {
        return CUsbLibraryLink::Load();
    };
    return loader;
}
} // namespace

void SetUsbLinkLoader(UsbLinkLoader loader) { Loader() = std::move(loader); }

std::unique_ptr<IUsbLink> LoadUsbLink() {
    if (!Loader())
        return nullptr;
    return Loader()();
}
