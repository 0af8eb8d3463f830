#pragma once
// The library's one instance: its adapter table, its backend and the link of the open
// adapter. The exports forward to it.

#include "usb/AdapterTable.h"
#include "usb/UsbAdapterLink.h"
#include "usb/UsbBackend.h"
#include "usb/UsbClock.h"

#include <memory>
#include <mutex>

class CUsbLibrary {
public:
    static CUsbLibrary& Instance();
    ~CUsbLibrary();

    int InitDll();
    int TidyUpForExitDll();

    CAdapterTable& Table() { return m_table; }
    CUsbAdapterLink& Link() { return m_link; }
    CUsbClock& Clock() { return m_clock; }

private:
    CUsbLibrary() = default;
    // The emulator's server when QEL_USB_EMULATOR names its socket, else the real bus.
    std::unique_ptr<IUsbBackend> MakeBackend() const;
    void Shutdown();

    std::mutex m_lifeLock;
    bool m_initialised = false;
    CUsbClock m_clock;
    CAdapterTable m_table;
    CUsbAdapterLink m_link{m_table, m_clock};
    std::unique_ptr<IUsbBackend> m_backend;
};
