/*
 * Tells data formats from whole-file formats by asking CFormatTable.
 */
#include "view/DocumentList.h"

#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"

bool IsDataFormat(int readerFormat) { return !CFormatTable::IsWholeFile(readerFormat); }
