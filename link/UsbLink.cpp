#include "link/UsbLink.h"

namespace {
UsbLinkLoader& Loader() {
    static UsbLinkLoader loader;
    return loader;
}
} // namespace

void SetUsbLinkLoader(UsbLinkLoader loader) { Loader() = std::move(loader); }

std::unique_ptr<IUsbLink> LoadUsbLink() {
    if (!Loader())
        return nullptr;
    return Loader()();
}
