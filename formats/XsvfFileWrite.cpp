#include "formats/XsvfFileWrite.h"

#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_FILE_WRITE_ERROR = 124;
}

CXsvfFileWrite::CXsvfFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) { SetFormat(FORMAT_XSVF); }

int CXsvfFileWrite::BeginData(uint32_t, uint32_t) { return OpenOutput() ? 1 : 0; }

// A save that could not write its bytes is reported, not left to look like a good file.
int CXsvfFileWrite::WriteData(const uint8_t* data, const uint8_t*, uint32_t count) {
    m_Out.write(reinterpret_cast<const char*>(data), count);
    if (m_Out.fail()) {
        ErrorBox(IDS_FILE_WRITE_ERROR);
        return 0;
    }
    return 1;
}

int CXsvfFileWrite::End() { return CloseOutput(); }
