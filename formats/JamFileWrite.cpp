/*
 * Reuses the XSVF writer as it is, setting the JAM format.
 */
#include "formats/JamFileWrite.h"

CJamFileWrite::CJamFileWrite(CObjFile* buffer) : CXsvfFileWrite(buffer) { SetFormat(FORMAT_JAM); }
