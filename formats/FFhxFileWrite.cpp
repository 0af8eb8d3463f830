/*
 * Sets the free-format writer up for hexadecimal output.
 */
#include "formats/FFhxFileWrite.h"

CFFhxFileWrite::CFFhxFileWrite(CObjFile* buffer) : CFreeFileWrite(buffer) {
    SetFormat(FORMAT_FREE_HEX);
}
