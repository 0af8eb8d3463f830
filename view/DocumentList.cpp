#include "view/DocumentList.h"

#include "buffer/ObjFileTypes.h"

bool IsDataFormat(int readerFormat) {
    return readerFormat != FORMAT_JEDEC && readerFormat != FORMAT_JAM &&
           !(readerFormat >= FORMAT_POF && readerFormat <= FORMAT_POF_17);
}
