/*
 * Passes each chunk's bytes to the output stream unchanged, between opening the stream in
 * BeginData and closing it in End.
 */
#include "formats/BinFileWrite.h"

CBinFileWrite::CBinFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) { SetFormat(FORMAT_BINARY); }

int CBinFileWrite::BeginData(uint32_t, uint32_t) { return OpenOutput() ? 1 : 0; }

int CBinFileWrite::WriteData(const uint8_t* data, const uint8_t*, uint32_t count) {
    m_Out.write(reinterpret_cast<const char*>(data), count);
    return CheckOutput();
}

int CBinFileWrite::End() { return CloseOutput(); }
