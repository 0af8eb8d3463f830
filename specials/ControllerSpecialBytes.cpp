#include "specials/ControllerSpecialBytes.h"

#include "buffer/BufferBytes.h"
#include "buffer/ObjFile.h"
#include "platform/UiServices.h"
#include "specials/SpecialController.h"

bool CObjFileSpecialBytes::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return TakeFileBytes(m_file, address, count, bytes);
}

bool CObjFileSpecialBytes::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    uint32_t stopped = 0;
    if (StoreBufferBytes(m_file, address, bytes, count, &stopped))
        return true;
    ErrorBoxFormatted(NotKeptText("Writing the special settings", stopped, m_file.NotKeptWhy()));
    return false;
}

bool CRamSpecialBytes::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return m_controller.ReadSpecialBytes(address, count, bytes) == 1;
}

bool CRamSpecialBytes::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    return m_controller.ProgramSpecialBytes(address, count, bytes) == 1;
}
