#pragma once
// The control stack of a run: 128 records carrying FOR loops, PUSH values and CALL return
// positions. Pushing a 129th record fails with status 1.

#include "jtag/JamRecords.h"
#include "jtag/JamTypes.h"

#include <array>

class CJamStack {
public:
    void JamInitStack() { m_count = 0; }
    int JamPushStackRecord(const JamStackRecord& record);
    int JamPushForNextRecord(JamSymbolRecord* iterator, int32_t loopPosition, int32_t stopValue,
                             int32_t step);
    int JamPushPushPopRecord(int32_t value);
    int JamPushCallReturnRecord(int32_t returnPosition);
    // The top record, or null when the stack is empty.
    JamStackRecord* JamPeekStackRecord();
    int JamPopStackRecord();
    int GetCount() const { return m_count; }

private:
    std::array<JamStackRecord, kJamStackSize> m_records{};
    int m_count = 0;
};
