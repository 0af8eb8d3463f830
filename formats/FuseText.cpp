/*
 * Holds one function pointer for the whole program, replaced by each SetFuseTextExtractor call,
 * and passes extraction requests on to it unchanged.
 */
#include "formats/FuseText.h"

namespace {
FuseTextExtractor g_fuseTextExtractor = nullptr;
}

void SetFuseTextExtractor(FuseTextExtractor extractor) { g_fuseTextExtractor = extractor; }

int ExtractFuseText(FuseTextKind kind, const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                    char* header, size_t capacity) {
    if (!g_fuseTextExtractor)
        return 0;
    return g_fuseTextExtractor(kind, data, dataLen, fuseCount, header, capacity);
}
