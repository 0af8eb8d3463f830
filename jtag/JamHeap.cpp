/*
 * Hands out zeroed storage records for array and procedure symbols, charges each one to the heap's
 * budget, and gives them all back together.
 */
#include "jtag/JamHeap.h"

#include "jtag/JamTypes.h"

int CJamHeap::JamAddHeapRecord(JamSymbolRecord* symbol, int32_t dimension, JamHeapRecord** record) {
    *record = nullptr;
    if (dimension < 0)
        return JAMC_OUT_OF_MEMORY;
    const size_t n = static_cast<size_t>(dimension);
    size_t words = 0;
    switch (symbol->type) {
    case JAM_INTEGER_ARRAY_WRITABLE:
    case JAM_INTEGER_ARRAY_INITIALIZED: words = n; break;
    case JAM_BOOLEAN_ARRAY_WRITABLE:
    // Boolean elements are packed 32 to a word, rounded up: 33 elements need (33 + 31) / 32 = 2
    // words.
    case JAM_BOOLEAN_ARRAY_INITIALIZED: words = (n + 31) / 32; break;
    case JAM_PROCEDURE_BLOCK: words = 0; break;
    default: return JAMC_INTERNAL_ERROR;
    }
    // The flat 64 bytes make even an empty array use up budget, so many tiny declarations are
    // bounded too.
    const size_t bytes = words * 4 + (symbol->type == JAM_PROCEDURE_BLOCK ? n : 0) + 64;
    if (!CanTake(bytes))
        return JAMC_OUT_OF_MEMORY;
    auto made = std::make_unique<JamHeapRecord>();
    made->symbol = symbol;
    made->dimension = dimension;
    made->data.assign(words, 0);
    m_used += bytes;
    *record = made.get();
    m_records.push_back(std::move(made));
    return JAMC_SUCCESS;
}

void CJamHeap::JamFreeHeap() {
    m_records.clear();
    m_used = 0;
}
