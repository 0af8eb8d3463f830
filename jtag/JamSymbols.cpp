/*
 * Finds names through hash chains of raw pointers, while a separate list owns the records, so a
 * record's address holds until the table is initialised again. A name exists once in the whole
 * table, whatever block declared it. Declaring ignores scope but stores the running block;
 * look-ups compare that block with the run context, which must therefore be up to date before each
 * call.
 */
#include "jtag/JamSymbols.h"

#include "jtag/JamChars.h"
#include "jtag/JamTypes.h"

#include <cstdlib>

void CJamSymbolTable::JamInitSymbolTable() {
    // Chains and owners must be emptied together, or the buckets would point at destroyed records.
    m_buckets.fill(nullptr);
    m_records.clear();
}

// Each character doubles the sum and adds its low five bits: "AB" gives 1 * 2 + 2 = 4. Names
// differing only in case share a bucket but remain different names.
int CJamSymbolTable::JamHash(const std::string& name) {
    uint32_t h = 0;
    for (size_t i = 0; i < name.size() && i < static_cast<size_t>(kJamMaxName); ++i)
        h = h * 2 + (static_cast<unsigned char>(name[i]) & 0x1F);
    // The magnitude of the signed value; that of -2^31 fits the 64-bit arithmetic.
    const int64_t signedHash = static_cast<int32_t>(h);
    return static_cast<int>(std::llabs(signedHash) % kBuckets);
}

bool CJamSymbolTable::IsLegalName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<size_t>(kJamMaxName))
        return false;
    for (char c : name)
        if (!JamIsNameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

int CJamSymbolTable::JamAddSymbol(int type, const std::string& name, int32_t value,
                                  int32_t position) {
    if (!IsLegalName(name))
        return JAMC_ILLEGAL_SYMBOL;
    // Walks the pointers rather than the records, so at the end of the chain link is the empty
    // slot, bucket head or last next, that takes the new record.
    JamSymbolRecord** link = &m_buckets[static_cast<size_t>(JamHash(name))];
    for (; *link; link = &(*link)->next) {
        JamSymbolRecord& existing = **link;
        if (existing.name != name)
            continue;
        // Within a data block, a writable Boolean array met again at the position of an
        // initialised one counts as that same declaration, so the comparison below accepts it.
        const bool inData =
            m_context.currentBlock && m_context.currentBlock->type == JAM_DATA_BLOCK;
        if (inData && type == JAM_BOOLEAN_ARRAY_WRITABLE &&
            existing.type == JAM_BOOLEAN_ARRAY_INITIALIZED && existing.position == position)
            type = JAM_BOOLEAN_ARRAY_INITIALIZED;
        // The same type and position mean that one statement has run again, as in a loop; a
        // difference in either is a second declaration.
        if (existing.type != type || existing.position != position)
            return JAMC_REDEFINED_SYMBOL;
        const bool inProcedure =
            m_context.currentBlock && m_context.currentBlock->type == JAM_PROCEDURE_BLOCK;
        const bool block = type == JAM_PROCEDURE_BLOCK || type == JAM_DATA_BLOCK;
        // A repeated declaration resets the symbol, except under STAPL, where this happens only to
        // variables and labels inside a procedure. The storage is merely detached here, not
        // released.
        if (m_context.formatVersion != JAM_VERSION_STAPL || (!block && inProcedure)) {
            existing.value = value;
            existing.heap = nullptr;
        }
        return JAMC_SUCCESS;
    }
    // The host's value replaces the declared one only for scalars, only outside STAPL and only
    // when the symbol is first created.
    if ((type == JAM_INTEGER_SYMBOL || type == JAM_BOOLEAN_SYMBOL) &&
        m_context.formatVersion != JAM_VERSION_STAPL) {
        int32_t given = 0;
        if (JamCheckInitList(name, given))
            value = given;
    }
    auto record = std::make_unique<JamSymbolRecord>();
    record->name = name;
    record->type = type;
    record->value = value;
    record->position = position;
    record->block = m_context.currentBlock;
    *link = record.get();
    m_records.push_back(std::move(record));
    return JAMC_SUCCESS;
}

// Compares whole names, so READ is not found in READ_ID.
bool CJamSymbolTable::UsesListNames(const std::string& uses, const std::string& name) {
    size_t i = 0;
    while (i < uses.size()) {
        if (!JamIsNameChar(static_cast<unsigned char>(uses[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < uses.size() && JamIsNameChar(static_cast<unsigned char>(uses[end])))
            ++end;
        if (uses.compare(i, end - i, name) == 0 && end - i == name.size())
            return true;
        i = end;
    }
    return false;
}

bool CJamSymbolTable::IsVisible(const JamSymbolRecord& symbol) const {
    if (m_context.formatVersion != JAM_VERSION_STAPL)
        return true;
    const bool block = symbol.type == JAM_PROCEDURE_BLOCK || symbol.type == JAM_DATA_BLOCK;
    if (block && m_context.processingUses)
        return true;
    JamSymbolRecord* current = m_context.currentBlock;
    // Symbols declared outside any block, those of the running block and that block itself need no
    // USES entry.
    if (!symbol.block || symbol.block == current || &symbol == current)
        return true;
    // Other blocks' symbols are reached only from a procedure with a USES list, which must name
    // the declaring block or the called procedure itself.
    if (!current || current->type != JAM_PROCEDURE_BLOCK || !current->heap)
        return false;
    const std::string& uses = current->heap->text;
    return UsesListNames(uses, symbol.block->name) ||
           (symbol.type == JAM_PROCEDURE_BLOCK && UsesListNames(uses, symbol.name));
}

int CJamSymbolTable::JamGetSymbolRecord(const std::string& name, JamSymbolRecord** record) {
    *record = nullptr;
    for (JamSymbolRecord* s = m_buckets[static_cast<size_t>(JamHash(name))]; s; s = s->next) {
        if (s->name != name)
            continue;
        // The search can stop here, because no second record with this name exists further down
        // the chain.
        if (!IsVisible(*s))
            return JAMC_SCOPE_ERROR;
        *record = s;
        return JAMC_SUCCESS;
    }
    return JAMC_UNDEFINED_SYMBOL;
}

int CJamSymbolTable::JamSetSymbolValue(int type, const std::string& name, int32_t value) {
    JamSymbolRecord* symbol = nullptr;
    const int status = JamGetSymbolRecord(name, &symbol);
    if (status != JAMC_SUCCESS)
        return status;
    if (symbol->type != type)
        return JAMC_TYPE_MISMATCH;
    symbol->value = value;
    return JAMC_SUCCESS;
}

// Only the host's text is upper-cased, so the name must already be in capitals. An entry "vcc =
// -5" gives VCC the value -5. The first entry with the right name decides: if it is malformed,
// later ones are not tried.
bool CJamSymbolTable::JamCheckInitList(const std::string& name, int32_t& value) const {
    if (!m_context.initList)
        return false;
    for (const char* const* entry = m_context.initList; *entry; ++entry) {
        const std::string text = *entry;
        size_t i = 0;
        while (i < text.size() && JamIsNameChar(static_cast<unsigned char>(text[i])))
            ++i;
        // Equal lengths keep the comparison below within the name.
        if (i != name.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < i && same; ++k)
            same = JamToupper(static_cast<unsigned char>(text[k])) ==
                   static_cast<unsigned char>(name[k]);
        if (!same)
            continue;
        size_t p = i;
        while (p < text.size() && JamIsspace(static_cast<unsigned char>(text[p])))
            ++p;
        if (p >= text.size() || text[p] != '=')
            return false;
        ++p;
        while (p < text.size() && JamIsspace(static_cast<unsigned char>(text[p])))
            ++p;
        const bool negative = p < text.size() && text[p] == '-';
        p += negative;
        if (p >= text.size() || !JamIsdigit(static_cast<unsigned char>(text[p])))
            return false;
        const int magnitude = JamAtoi(text, p);
        // Negating as unsigned avoids signed overflow for the lowest integer.
        value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
        return true;
    }
    return false;
}
