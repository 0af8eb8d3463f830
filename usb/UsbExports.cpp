// The library's exported functions.

#include "usb/UsbExports.h"

#include "usb/UsbLibrary.h"

namespace {

// The instance is built at the first export that asks for it, so exports may be called before
// USB_InitDll; until then the library has no backend.
CUsbLibrary& Library() { return CUsbLibrary::Instance(); }

} // namespace

int USB_BackgroundReading(int on) { return Library().Link().BackgroundReading(on); }

int USB_ClearChecksum() { return Library().Link().ClearChecksum(); }

int USB_Close() { return Library().Link().Close(); }

// A constant, answered without building the library's instance, so a host can check the version
// first.
int USB_DllGetVersion() { return kUsbLibraryVersion; }

uint32_t USB_GetAdapterSerNum(int slot) { return Library().Table().SerialNumber(slot); }

int USB_GetBuf(char* destination, unsigned* count) {
    return Library().Link().GetBuf(destination, count);
}

int USB_GetC() { return Library().Link().GetC(); }

uint32_t USB_GetChecksum() { return Library().Link().GetChecksum(); }

int USB_GetIndexOpenAdapter() { return Library().Table().OpenSlot(); }

const char* USB_GetPortName(int slot) { return Library().Table().PortName(slot); }

int USB_GetQtyOfProgrammers() { return Library().Table().Count(); }

// Goes to the library and not to the link, because it creates the backend that the link and the
// table use. A repeated call changes nothing and returns 1.
int USB_InitDll() { return Library().InitDll(); }

int USB_IsC() { return Library().Link().IsC(); }

int USB_Open() { return Library().Link().Open(); }

int USB_PutBuf(const char* data, int* count) { return Library().Link().PutBuf(data, count); }

int USB_PutC(int byte) { return Library().Link().PutC(byte); }

int USB_PutCFlush() { return Library().Link().PutCFlush(); }

int USB_PutCtrlAndFlush(int code) { return Library().Link().PutCtrlAndFlush(code); }

int USB_PutS(const char* text) { return Library().Link().PutS(text); }

int USB_TidyUpForExitDll() { return Library().TidyUpForExitDll(); }

int QelUsbDropInput() { return Library().Link().DropWaiting(); }

// The overload of Open that picks the adapter by serial number.
int QelUsbOpenSerial(uint32_t serial) { return Library().Link().Open(serial); }

void QelUsbSetClock(uint64_t (*now)(void* context), void (*pass)(void* context, uint32_t ms),
                    void* context) {
    // The clock belongs to the library and not to the backend, so it may be installed before
    // USB_InitDll and stays installed through USB_TidyUpForExitDll.
    Library().Clock().Install(now, pass, context);
}
