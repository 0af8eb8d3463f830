/*
 * Guards the port's registers and the socket's device with one lock, and fits or removes the
 * device by pointer.
 */
#include "tools/qel-emulator/EmulatedPelican.h"

CEmulatedPelican::CEmulatedPelican(uint32_t size) : m_device(size), m_parport(&m_device) {}

void CEmulatedPelican::With(const std::function<void(CPelicanParport&, CSerialEeprom&)>& function) {
    std::lock_guard<std::mutex> guard(m_lock);
    function(m_parport, m_device);
}

void CEmulatedPelican::Fit(bool fitted) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_parport.Insert(fitted ? &m_device : nullptr);
}

void CEmulatedPelican::FitBlank() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Assigning in place keeps the device's address, which m_parport may already hold.
    m_device = CSerialEeprom(m_device.Size());
    m_parport.Insert(&m_device);
}
