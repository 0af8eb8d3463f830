/*
 * Keeps one position per kind of range and checks that the iteration going on is the one that last
 * restarted it. Begin compares the owner, the area and whether a CScan is active with what that
 * restart recorded, and hands out the position only when all three agree.
 */
#include "devices/RangeCursor.h"

#include "platform/Log.h"
#include "platform/TextUtil.h"

CRangeCursor& CRangeCursor::Ranges() {
    static CRangeCursor cursor("address ranges");
    return cursor;
}

CRangeCursor& CRangeCursor::Masks() {
    static CRangeCursor cursor("mask ranges");
    return cursor;
}

// A fault of the program, not of the user's data: it goes to the log, where a problem
// report finds it.
void CRangeCursor::Misuse(const char* what) const {
    EventLog().Write(Format("Device %s: %s", m_name, what), LOG_LINE);
}

bool CRangeCursor::Begin(int first, const void* owner, int area, unsigned& position) {
    bool scan = m_scanDepth > 0;
    if (first) {
        m_position = 0;
        m_owner = owner;
        m_area = area;
        m_scanOwned = scan;
    } else if (m_owner != owner || m_area != area || m_scanOwned != scan) {
        Misuse("an iteration went on after another one used the shared cursor");
        return false;
    }
    position = m_position;
    return true;
}

CRangeCursor::CScan::CScan(CRangeCursor& cursor) : m_cursor(cursor) {
    if (m_cursor.m_scanDepth > 0) {
        m_cursor.Misuse("a complete iteration was started inside another one");
        m_refused = true;
        return;
    }
    ++m_cursor.m_scanDepth;
}

CRangeCursor::CScan::~CScan() {
    // A refused scan never raised the depth, so lowering it here would end the outer scan early.
    if (!m_refused)
        --m_cursor.m_scanDepth;
}
