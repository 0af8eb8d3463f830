#include "specials/ControllerSpecialBytes.h"

#include "buffer/BufferBytes.h"
#include "buffer/ObjFile.h"
#include "specials/SpecialController.h"

bool CObjFileSpecialBytes::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return TakeFileBytes(m_file, address, count, bytes);
}

bool CObjFileSpecialBytes::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        m_file.SetByte(address + i, bytes[i], 1);
    return true;
}

bool CRamSpecialBytes::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return m_controller.ReadSpecialBytes(address, count, bytes) == 1;
}

bool CRamSpecialBytes::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    return m_controller.ProgramSpecialBytes(address, count, bytes) == 1;
}
