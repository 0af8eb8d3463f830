/*
 * Sets the free-format reader up for numbers in base 16.
 */
#include "formats/FfhxFileRead.h"

CFfhxFileRead::CFfhxFileRead(CObjFile* buffer, const char* path)
    : CFreeFileRead(buffer, path, 16, 148) {
    SetFormat(FORMAT_FREE_HEX);
}
