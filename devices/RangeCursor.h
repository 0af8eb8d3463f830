#pragma once
// The program-wide cursor of an iteration over device ranges. There is one for the address
// ranges and one for the mask ranges, each shared by every current-device model, so one
// iteration must end (or be restarted) before another begins. Debug builds catch an
// iteration that is continued after another one took the cursor over.

#include <functional>

class CRangeCursor {
public:
    // The cursor of the address ranges and that of the mask ranges.
    static CRangeCursor& Ranges();
    static CRangeCursor& Masks();

    // Where an iteration of `owner`'s area stands: first restarts it at 0; otherwise the
    // iteration must be the one that last used the cursor.
    unsigned Begin(int first, const void* owner, int area);
    void SetPosition(unsigned position) { m_position = position; }

    // A complete iteration run by the program itself (area sizes and ends, checksums): an
    // outside iteration cannot go on after it, and it may not run inside another one.
    class CScan {
    public:
        explicit CScan(CRangeCursor& cursor);
        ~CScan();
        CScan(const CScan&) = delete;
        CScan& operator=(const CScan&) = delete;

    private:
        CRangeCursor& m_cursor;
    };

    // Debug builds report a misuse here; the default handler aborts. Returns the previous one.
    using MisuseHandler = std::function<void(const char*)>;
    static MisuseHandler SetMisuseHandler(MisuseHandler handler);

private:
    void Misuse(const char* what);

    unsigned m_position = 0;
    const void* m_owner = nullptr;
    int m_area = -1;
    bool m_scanOwned = false; // the last iteration was a scan of the program's own
    int m_scanDepth = 0;
};
