#pragma once
// The usb library as the port object sees it: the byte primitives of a transport plus the
// library's own calls. The binding (loading libqelusb.so and its 20 exports by name) is
// CUsbLibraryLink, the default loader; SetUsbLinkLoader replaces it. When the library or an
// export is missing, USB is unavailable, silently.

#include "link/LinkTransport.h"

#include <functional>
#include <memory>

class IUsbLink : public ILinkTransport {
public:
    int GetPortClass() const override { return PORT_USB; }

    // USB_InitDll's answer: 1 ready, 0 not.
    virtual int InitDll() = 0;
    virtual int DllGetVersion() = 0;
    virtual int GetQtyOfProgrammers() = 0;
    // USB_Open with its handshake: 1 open, 0 not.
    virtual int Open() = 0;
    // Open for the adapter with this serial number alone, found by it now whatever else is
    // plugged in: 1 open, 0 not. A failure leaves an adapter that was lost lost.
    virtual int OpenSerial(uint32_t) { return 0; }
    virtual void CloseAdapter() = 0;
    virtual void TidyUpForExit() = 0;
    // Whether the adapter opened here has been unplugged since; false while none is open.
    virtual bool IsAdapterLost() { return false; }
    // Whether an adapter with the serial number is plugged in now.
    virtual bool IsAdapterPresent(uint32_t) { return false; }

    void Disconnect() override { CloseAdapter(); }
};

// Binds the usb library; null when it cannot be loaded or lacks an export.
using UsbLinkLoader = std::function<std::unique_ptr<IUsbLink>()>;
void SetUsbLinkLoader(UsbLinkLoader loader);
std::unique_ptr<IUsbLink> LoadUsbLink();
