/*
 * Owns the backend's lifetime: InitDll makes one, lends it to the table and the link and starts
 * it, and Shutdown undoes this in reverse. The table and the link hold plain pointers, so these
 * are cleared before the backend is destroyed.
 */
#include "usb/UsbLibrary.h"

#include "usb/EmulatorBackend.h"
#include "usb/LibusbBackend.h"

#include <cstdlib>

CUsbLibrary& CUsbLibrary::Instance() {
    static CUsbLibrary library;
    return library;
}

CUsbLibrary::~CUsbLibrary() {
    // No thread of the library may outlive it.
    Shutdown();
}

std::unique_ptr<IUsbBackend> CUsbLibrary::MakeBackend() const {
    const char* socketPath = std::getenv("QEL_USB_EMULATOR");
    // A variable that is set but empty counts as not set.
    if (socketPath && *socketPath)
        return std::make_unique<CEmulatorBackend>(socketPath, m_clock);
    return std::make_unique<CLibusbBackend>();
}

int CUsbLibrary::InitDll() {
    std::lock_guard<std::mutex> guard(m_lifeLock);
    if (m_initialised)
        return 1;
    m_table.SetOpenSlot(-1);
    m_table.Clear();
    m_backend = MakeBackend();
    // Both are connected before Start, which already reports the adapters present to the table.
    m_table.SetSerialSource(m_backend.get());
    m_link.SetBackend(m_backend.get());
    if (!m_backend->Start(m_table)) {
        m_table.SetSerialSource(nullptr);
        m_link.SetBackend(nullptr);
        m_backend.reset();
        return 0;
    }
    m_initialised = true;
    return 1;
}

void CUsbLibrary::Shutdown() {
    // Closed first, while the backend still runs. m_lifeLock must not be taken here:
    // TidyUpForExitDll already holds it.
    m_link.Close();
    if (m_backend)
        m_backend->Stop();
    m_table.SetSerialSource(nullptr);
    m_link.SetBackend(nullptr);
    m_backend.reset();
    m_table.Clear();
}

int CUsbLibrary::TidyUpForExitDll() {
    std::lock_guard<std::mutex> guard(m_lifeLock);
    if (m_initialised)
        Shutdown();
    m_initialised = false;
    return 1;
}
