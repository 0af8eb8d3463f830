#pragma once
// The special bytes a data dialog edits in the programmer's RAM buffer (Halcyon), one transfer
// per call.

#include "specials/SpecialBytes.h"

class ISpecialController;

class CRamSpecialBytes : public ISpecialBytes {
public:
    explicit CRamSpecialBytes(ISpecialController& controller) : m_controller(controller) {}
    bool Read(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) override;

private:
    ISpecialController& m_controller;
};
