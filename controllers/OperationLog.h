#pragma once
// The lines of an operation report's log, held within a bound: a body that writes for ever (a
// JAM program printing in a loop) must not eat the memory. The first lines and the latest
// ones tell what happened; once the log is full the lines between them give way, and the
// text says how many.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class COperationLog {
public:
    // The room of the first lines and of the latest lines, line ends included.
    static constexpr size_t kHeadBytes = 256 * 1024;
    static constexpr size_t kTailBytes = 768 * 1024;

    void Add(const std::string& line);
    // Every line kept, each ended by CR LF, with a line where lines gave way.
    std::string Text() const;
    bool IsEmpty() const { return m_head.empty() && m_tail.empty(); }
    uint64_t GetLeftOut() const { return m_leftOut; }

private:
    std::string m_head;
    std::deque<std::string> m_tail;
    size_t m_tailBytes = 0;
    uint64_t m_leftOut = 0;
};
