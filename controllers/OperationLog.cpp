/*
 * Lines fill a bounded head first, then a rolling tail that drops its oldest; Text joins them
 * around the dropped count.
 */
#include "controllers/OperationLog.h"

#include "platform/StringTable.h"

namespace {
constexpr uint32_t kLinesLeftOut = 60302;
constexpr const char* kLineEnd = "\r\n";
} // namespace

void COperationLog::Add(const std::string& line) {
    // The 2 is kLineEnd's length and must match it, as eviction subtracts stored sizes.
    const size_t bytes = line.size() + 2;
    // Once the tail is in use the head stays closed, or a later short line would jump ahead.
    if (m_tail.empty() && m_head.size() + bytes <= kHeadBytes) {
        m_head += line + kLineEnd;
        return;
    }
    m_tail.push_back(line + kLineEnd);
    m_tailBytes += bytes;
    // The latest line stays, however long.
    while (m_tailBytes > kTailBytes && m_tail.size() > 1) {
        m_tailBytes -= m_tail.front().size();
        m_tail.pop_front();
        ++m_leftOut;
    }
}

std::string COperationLog::Text() const {
    std::string text = m_head;
    if (m_leftOut)
        text += LoadString(kLinesLeftOut) + std::to_string(m_leftOut) + kLineEnd;
    for (const std::string& line : m_tail)
        text += line;
    return text;
}
