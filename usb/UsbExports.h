#pragma once
// The exports of libqelusb.so. The host loads the library by name and binds these by name;
// all integers are 32-bit.

#include <cstdint>

#define QEL_USB_EXPORT extern "C" __attribute__((visibility("default")))

// Version of this interface: major in the high byte.
constexpr int kUsbLibraryVersion = 0x0101;

QEL_USB_EXPORT int USB_BackgroundReading(int on);
QEL_USB_EXPORT int USB_ClearChecksum();
QEL_USB_EXPORT int USB_Close();
QEL_USB_EXPORT int USB_DllGetVersion();
QEL_USB_EXPORT uint32_t USB_GetAdapterSerNum(int slot);
QEL_USB_EXPORT int USB_GetBuf(char* destination, unsigned* count);
QEL_USB_EXPORT int USB_GetC();
QEL_USB_EXPORT uint32_t USB_GetChecksum();
QEL_USB_EXPORT int USB_GetIndexOpenAdapter();
QEL_USB_EXPORT const char* USB_GetPortName(int slot);
QEL_USB_EXPORT int USB_GetQtyOfProgrammers();
QEL_USB_EXPORT int USB_InitDll();
QEL_USB_EXPORT int USB_IsC();
QEL_USB_EXPORT int USB_Open();
QEL_USB_EXPORT int USB_PutBuf(const char* data, int* count);
QEL_USB_EXPORT int USB_PutC(int byte);
QEL_USB_EXPORT int USB_PutCFlush();
QEL_USB_EXPORT int USB_PutCtrlAndFlush(int code);
QEL_USB_EXPORT int USB_PutS(const char* text);
QEL_USB_EXPORT int USB_TidyUpForExitDll();

// Drops the received bytes that are here already, without the wait for the adapter that
// USB_GetC makes when none is: the count dropped, or -1 when no adapter is open or its pipe
// failed. Not one of the 20: the port binds it when the library has it.
QEL_USB_EXPORT int QelUsbDropInput();

// USB_Open for the adapter with this serial number, whatever else is plugged in: 1 open, 0 when
// no adapter has it now or its handshake failed (everything closed, as USB_Open leaves it). Not
// one of the 20: the port binds it when the library has it, to reconnect to the programmer it
// was using.
QEL_USB_EXPORT int QelUsbOpenSerial(uint32_t serial);

// Installs the host's clock for the library's timed waits (its tests use a fake one); null
// functions restore the steady clock. Not one of the 20: the port never binds it.
QEL_USB_EXPORT void QelUsbSetClock(uint64_t (*now)(void* context),
                                   void (*pass)(void* context, uint32_t ms), void* context);
