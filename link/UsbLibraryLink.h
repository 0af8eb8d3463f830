#pragma once
// The usb library bound at run time: libqelusb.so loaded with dlopen from the executable's
// library folder and its 20 exports bound by name (and, when the library has them,
// QelUsbDropInput, which drops stale input without a wait, and QelUsbOpenSerial, which opens
// an adapter by its serial number). A missing library or one of the 20 missing leaves USB
// unavailable without a message; the primitives map the library's answers onto the port's
// results. Neither the library nor this binding shows a window: when the open adapter is
// unplugged (the library then has no open adapter), GetC answers kGetLinkGone instead of
// "nothing yet", and IsAdapterLost tells the port, which says so once for the command.

#include "link/UsbLink.h"
#include "usb/UsbExports.h"

#include <memory>
#include <string>
#include <vector>

class CUsbLibraryLink : public IUsbLink {
public:
    static constexpr const char* kLibraryName = "libqelusb.so";

    // Loads the library from the folder (default: the executable's library folder, that is
    // "../lib" beside the executable's folder, then that folder itself) and binds every export;
    // null when the library or an export is missing.
    static std::unique_ptr<CUsbLibraryLink> Load(const std::string& folder = "");
    // The folders searched when none is given.
    static std::vector<std::string> DefaultFolders();
    ~CUsbLibraryLink() override = default;

    // IUsbLink.
    int InitDll() override { return m_exports.InitDll(); }
    int DllGetVersion() override { return m_exports.DllGetVersion(); }
    int GetQtyOfProgrammers() override { return m_exports.GetQtyOfProgrammers(); }
    int Open() override;
    // Through the library's QelUsbOpenSerial; 0 without it, as the 20 cannot name an adapter.
    int OpenSerial(uint32_t serial) override;
    void CloseAdapter() override;
    void TidyUpForExit() override { m_exports.TidyUpForExitDll(); }
    bool IsAdapterLost() override { return AdapterGone(); }
    bool IsAdapterPresent(uint32_t serial) override;

    // ILinkTransport.
    int PutC(uint8_t byte) override;
    int PutCFlush() override;
    int PutCtrlAndFlush(int code) override;
    int PutS(const char* text) override;
    int GetC() override;
    int IsC() override;
    // Without a wait through the library's QelUsbDropInput when it has it.
    int DropWaiting(size_t limit) override;
    int PutBuf(const uint8_t* data, uint32_t& count) override;
    int GetBuf(uint8_t* data, uint32_t& count) override;
    int ClearChecksum() override;
    uint32_t GetChecksum() override;
    int SetBackgroundReading(int on) override;
    int GetAdapterSerial() override;

    // The adapter slot queries, for the connection dialogs.
    int GetIndexOpenAdapter() { return m_exports.GetIndexOpenAdapter(); }
    std::string GetPortName(int slot);

private:
    // The entry points, in the port's order.
    struct Exports {
        decltype(&USB_GetPortName) GetPortName = nullptr;
        decltype(&USB_GetAdapterSerNum) GetAdapterSerNum = nullptr;
        decltype(&USB_DllGetVersion) DllGetVersion = nullptr;
        decltype(&USB_InitDll) InitDll = nullptr;
        decltype(&USB_TidyUpForExitDll) TidyUpForExitDll = nullptr;
        decltype(&USB_GetQtyOfProgrammers) GetQtyOfProgrammers = nullptr;
        decltype(&USB_GetIndexOpenAdapter) GetIndexOpenAdapter = nullptr;
        decltype(&USB_Open) Open = nullptr;
        decltype(&USB_Close) Close = nullptr;
        decltype(&USB_BackgroundReading) BackgroundReading = nullptr;
        decltype(&USB_PutC) PutC = nullptr;
        decltype(&USB_PutCFlush) PutCFlush = nullptr;
        decltype(&USB_PutCtrlAndFlush) PutCtrlAndFlush = nullptr;
        decltype(&USB_PutS) PutS = nullptr;
        decltype(&USB_PutBuf) PutBuf = nullptr;
        decltype(&USB_GetC) GetC = nullptr;
        decltype(&USB_IsC) IsC = nullptr;
        decltype(&USB_GetBuf) GetBuf = nullptr;
        decltype(&USB_ClearChecksum) ClearChecksum = nullptr;
        decltype(&USB_GetChecksum) GetChecksum = nullptr;
        // Not among the 20: bound when the library has them.
        decltype(&QelUsbDropInput) DropInput = nullptr;
        decltype(&QelUsbOpenSerial) OpenSerial = nullptr;
    };

    CUsbLibraryLink() = default;
    bool Bind(void* library);
    // Whether the adapter opened here was unplugged since.
    bool AdapterGone() const;
    // An answer of the library: nonzero is success; a failure may mean the adapter is gone.
    bool Succeeded(int answer);

    // The library stays loaded until the process ends.
    Exports m_exports;
    bool m_open = false;
};

// "Wrong version of usb.dll driver found. Try re-installing OSTRAVIX."
constexpr uint32_t IDS_USB_WRONG_VERSION = 466;

// The link selection's check of the bound library: 1 when its version is 0x0101, else
// message 466 and 0 (the program then closes).
int CheckUsbDllVersion(IUsbLink& usb);
