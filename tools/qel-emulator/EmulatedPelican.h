#pragma once
// A Pelican as qel-emulator serves it on a parallel port: its registers (CPelicanParport) and
// the 24Cxx in its socket, under one lock, since the port's server and the console reach them
// from threads of their own.

#include "emulator/PelicanParport.h"
#include "emulator/SerialEeprom.h"

#include <cstdint>
#include <functional>
#include <mutex>

class CEmulatedPelican {
public:
    // A blank device of the size (256: a 24C02) in the socket.
    explicit CEmulatedPelican(uint32_t size = 256);
    CEmulatedPelican(const CEmulatedPelican&) = delete;
    CEmulatedPelican& operator=(const CEmulatedPelican&) = delete;

    // Runs the function on the Pelican while nothing else can touch it. The device is the one
    // of the socket, also while the socket is empty (it is then out of the socket).
    void With(const std::function<void(CPelicanParport&, CSerialEeprom&)>& function);

    // The device goes into the socket, or out of it.
    void Fit(bool fitted);
    // A fresh blank device of the same size goes into the socket in place of what it held.
    void FitBlank();

private:
    std::mutex m_lock;
    CSerialEeprom m_device;
    CPelicanParport m_parport;
};
