#include "devices/RangeCursor.h"

#include <cstdio>
#include <cstdlib>

namespace {

CRangeCursor::MisuseHandler& Handler() {
    static CRangeCursor::MisuseHandler handler;
    return handler;
}

} // namespace

CRangeCursor& CRangeCursor::Ranges() {
    static CRangeCursor cursor;
    return cursor;
}

CRangeCursor& CRangeCursor::Masks() {
    static CRangeCursor cursor;
    return cursor;
}

CRangeCursor::MisuseHandler CRangeCursor::SetMisuseHandler(MisuseHandler handler) {
    MisuseHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void CRangeCursor::Misuse(const char* what) {
#ifndef NDEBUG
    if (Handler()) {
        Handler()(what);
        return;
    }
    std::fprintf(stderr, "device range cursor: %s\n", what);
    std::abort();
#else
    (void)what;
#endif
}

unsigned CRangeCursor::Begin(int first, const void* owner, int area) {
    bool scan = m_scanDepth > 0;
    if (first) {
        m_position = 0;
        m_owner = owner;
        m_area = area;
        m_scanOwned = scan;
    } else if (m_owner != owner || m_area != area || m_scanOwned != scan) {
        Misuse("an iteration went on after another one used the shared cursor");
    }
    return m_position;
}

CRangeCursor::CScan::CScan(CRangeCursor& cursor) : m_cursor(cursor) {
    if (m_cursor.m_scanDepth > 0)
        m_cursor.Misuse("a complete iteration was started inside another one");
    ++m_cursor.m_scanDepth;
}

CRangeCursor::CScan::~CScan() { --m_cursor.m_scanDepth; }
