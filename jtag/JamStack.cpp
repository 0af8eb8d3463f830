/*
 * Keeps nested control records last in, first out: each typed push fills a fresh record, so fields
 * of other kinds stay at their defaults, and hands it to the one push that checks the capacity.
 */
#include "jtag/JamStack.h"

int CJamStack::JamPushStackRecord(const JamStackRecord& record) {
    if (m_count >= kJamStackSize)
        return JAMC_OUT_OF_MEMORY;
    m_records[static_cast<size_t>(m_count++)] = record;
    return JAMC_SUCCESS;
}

int CJamStack::JamPushForNextRecord(JamSymbolRecord* iterator, int32_t loopPosition,
                                    int32_t stopValue, int32_t step) {
    JamStackRecord record;
    record.kind = JAM_STACK_FOR_NEXT;
    record.iterator = iterator;
    record.loopPosition = loopPosition;
    record.stopValue = stopValue;
    record.step = step;
    return JamPushStackRecord(record);
}

int CJamStack::JamPushPushPopRecord(int32_t value) {
    JamStackRecord record;
    record.kind = JAM_STACK_PUSH_POP;
    record.pushValue = value;
    return JamPushStackRecord(record);
}

int CJamStack::JamPushCallReturnRecord(int32_t returnPosition) {
    JamStackRecord record;
    record.kind = JAM_STACK_CALL_RETURN;
    record.returnPosition = returnPosition;
    return JamPushStackRecord(record);
}

// Points into the array itself, so a caller can change the top record in place; after a pop, the
// same slot is reused by the next push.
JamStackRecord* CJamStack::JamPeekStackRecord() {
    return m_count > 0 ? &m_records[static_cast<size_t>(m_count - 1)] : nullptr;
}

int CJamStack::JamPopStackRecord() {
    // An empty stack answers with the same status as a full one.
    if (m_count == 0)
        return JAMC_OUT_OF_MEMORY;
    m_records[static_cast<size_t>(--m_count)] = JamStackRecord();
    return JAMC_SUCCESS;
}
