/*
 * Loads a file through the binary reader, changing just the format and the text that describes its
 * start.
 */
#include "formats/XsvfFileRead.h"

#include "buffer/ObjFile.h"

namespace {
enum : uint32_t {
    IDS_OPENED_AS_XSVF = 7007,
};
} // namespace

CXsvfFileRead::CXsvfFileRead(CObjFile* buffer, const char* path) : CBinFileRead(buffer, path) {
    SetFormat(FORMAT_XSVF);
}

void CXsvfFileRead::ComposeStartOfFile() { GetBuffer()->AppendDescription(IDS_OPENED_AS_XSVF); }
