#pragma once
// The records of a run: symbols, heap records (array storage and procedure USES lists),
// control stack records, and the run context the symbol table's rules depend on.

#include <cstdint>
#include <string>
#include <vector>

struct JamSymbolRecord;

// Storage of one array or one procedure's USES list. Integer arrays hold one 32-bit value an
// element; Boolean arrays one bit an element, element i being bit i mod 32 of word i / 32.
struct JamHeapRecord {
    JamSymbolRecord* symbol = nullptr;
    int encoding = 0;
    int32_t dimension = 0;
    int32_t dataPosition = 0;
    std::vector<uint32_t> data;
    std::string text; // a USES list
};

struct JamSymbolRecord {
    std::string name;
    int type = 0;
    // Scalars: the value (a Boolean 0 or 1); a data block: 1 once it has run.
    int32_t value = 0;
    // Arrays: their storage; procedures: their USES list. None until taken.
    JamHeapRecord* heap = nullptr;
    int32_t position = 0;
    // The procedure or data block that was running when the symbol was declared.
    JamSymbolRecord* block = nullptr;
    JamSymbolRecord* next = nullptr;
};

enum JamStackKind : int {
    JAM_STACK_FREE = 0,
    JAM_STACK_FOR_NEXT = 1,
    JAM_STACK_PUSH_POP = 2,
    JAM_STACK_CALL_RETURN = 3,
};

struct JamStackRecord {
    int kind = JAM_STACK_FREE;
    JamSymbolRecord* iterator = nullptr;
    int32_t loopPosition = 0;
    int32_t stopValue = 0;
    int32_t step = 0;
    int32_t pushValue = 0;
    int32_t returnPosition = 0;
};

// What the rules of symbols and statements depend on during a run.
struct JamRunContext {
    int formatVersion = 0;
    int phase = 0;
    JamSymbolRecord* currentBlock = nullptr;
    // A USES list is being processed: procedures and data blocks are seen from anywhere.
    bool processingUses = false;
    // NAME=value texts from the host, ended by a null entry; may be null.
    const char* const* initList = nullptr;
};
