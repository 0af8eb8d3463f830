// A stand-in for libqelusb.so that the port must refuse: built once without one export and
// once answering another version.

#include <cstdint>

// C linkage keeps the names unmangled, so they can be looked up as written; default visibility
// exports them even when the build hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef STUB_VERSION
// Used unless the build defines its own number, which is how the stub with another version is
// made.
#define STUB_VERSION 0x0101
#endif

STUB_EXPORT int USB_BackgroundReading(int) { return 0; }
STUB_EXPORT int USB_ClearChecksum() { return 1; }
STUB_EXPORT int USB_Close() { return 1; }
STUB_EXPORT int USB_DllGetVersion() { return STUB_VERSION; }
STUB_EXPORT uint32_t USB_GetAdapterSerNum(int) { return 0; }
// Reports success with nothing received; the count must be cleared, or the caller would take its
// buffer size for data.
STUB_EXPORT int USB_GetBuf(char*, unsigned* count) {
    *count = 0;
    return 1;
}
STUB_EXPORT int USB_GetC() { return -1; }
#ifndef STUB_WITHOUT_GET_CHECKSUM
// Left out when STUB_WITHOUT_GET_CHECKSUM is defined, so a lookup of this name fails.
STUB_EXPORT uint32_t USB_GetChecksum() { return 0; }
#endif
STUB_EXPORT int USB_GetIndexOpenAdapter() { return -1; }
STUB_EXPORT const char* USB_GetPortName(int) { return "none"; }
STUB_EXPORT int USB_GetQtyOfProgrammers() { return 0; }
STUB_EXPORT int USB_InitDll() { return 1; }
STUB_EXPORT int USB_IsC() { return 0; }
STUB_EXPORT int USB_Open() { return 0; }
STUB_EXPORT int USB_PutBuf(const char*, int*) { return 1; }
STUB_EXPORT int USB_PutC(int) { return 1; }
STUB_EXPORT int USB_PutCFlush() { return 1; }
STUB_EXPORT int USB_PutCtrlAndFlush(int) { return 1; }
STUB_EXPORT int USB_PutS(const char*) { return 1; }
STUB_EXPORT int USB_TidyUpForExitDll() { return 1; }
