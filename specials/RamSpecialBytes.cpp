/*
 * Forwards special-byte reads and writes to the special controller; only a return value of exactly
 * 1 counts as success.
 */
#include "specials/RamSpecialBytes.h"

#include "specials/SpecialController.h"

bool CRamSpecialBytes::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return m_controller.ReadSpecialBytes(address, count, bytes) == 1;
}

bool CRamSpecialBytes::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    return m_controller.ProgramSpecialBytes(address, count, bytes) == 1;
}
