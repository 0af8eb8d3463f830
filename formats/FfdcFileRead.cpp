/*
 * Sets the free-format reader up for numbers in base 10.
 */
#include "formats/FfdcFileRead.h"

CFfdcFileRead::CFfdcFileRead(CObjFile* buffer, const char* path)
    : CFreeFileRead(buffer, path, 10, 129) {
    SetFormat(FORMAT_FREE_DECIMAL);
}
