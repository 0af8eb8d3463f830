#include "formats/XsvfFileWrite.h"

CXsvfFileWrite::CXsvfFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) { SetFormat(FORMAT_XSVF); }

int CXsvfFileWrite::BeginData(uint32_t, uint32_t) { return OpenOutput() ? 1 : 0; }

// A save that could not write its bytes is reported, not left to look like a good file.
int CXsvfFileWrite::WriteData(const uint8_t* data, const uint8_t*, uint32_t count) {
    m_Out.write(reinterpret_cast<const char*>(data), count);
    return CheckOutput();
}

int CXsvfFileWrite::End() { return CloseOutput(); }
