#pragma once
// The variable heap of a run: the storage of arrays and of procedure USES lists. Records
// live until the end of the run. The heap has a budget: a program that asks for more storage
// than it gets is out of memory (status 1) rather than the process.

#include "jtag/JamRecords.h"

#include <cstddef>
#include <memory>
#include <vector>

class CJamHeap {
public:
    // 64 MiB of array storage for one run by default.
    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    explicit CJamHeap(size_t budget = kDefaultBudget) : m_budget(budget) {}

    // A cleared record for the symbol's type: 0, 1 (out of memory) or 10 (no storage type).
    int JamAddHeapRecord(JamSymbolRecord* symbol, int32_t dimension, JamHeapRecord** record);
    void JamFreeHeap();
    size_t GetRecordCount() const { return m_records.size(); }
    // Whether the budget still holds the given bytes (for the run's temporary buffers).
    bool CanTake(size_t bytes) const { return bytes <= m_budget - m_used; }

private:
    std::vector<std::unique_ptr<JamHeapRecord>> m_records;
    size_t m_budget;
    size_t m_used = 0;
};
