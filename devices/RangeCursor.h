#pragma once
// The program-wide cursor of an iteration over device ranges. There is one for the address
// ranges and one for the mask ranges, each shared by every current-device model, so one
// iteration must end (or be restarted) before another begins. A misuse never stops the
// program: it is written to the event log and the call that misused the cursor fails, while
// the iteration that holds the cursor goes on undisturbed.

class CRangeCursor {
public:
    // The cursor of the address ranges and that of the mask ranges.
    static CRangeCursor& Ranges();
    static CRangeCursor& Masks();

    // Where an iteration of `owner`'s area stands: first restarts it at 0; otherwise the
    // iteration must be the one that last used the cursor. False (logged) when another one
    // took the cursor over: the caller answers "no further range", which ends its loop.
    bool Begin(int first, const void* owner, int area, unsigned& position);
    void SetPosition(unsigned position) { m_position = position; }

    // A complete iteration run by the program itself (area sizes and ends, checksums): an
    // outside iteration cannot go on after it. One started inside another is refused
    // (logged): it must not use the cursor, and its caller answers as for an empty area.
    class CScan {
    public:
        explicit CScan(CRangeCursor& cursor);
        ~CScan();
        CScan(const CScan&) = delete;
        CScan& operator=(const CScan&) = delete;

        bool Refused() const { return m_refused; }

    private:
        CRangeCursor& m_cursor;
        bool m_refused = false;
    };

private:
    explicit CRangeCursor(const char* name) : m_name(name) {}
    void Misuse(const char* what) const;

    const char* m_name;
    unsigned m_position = 0;
    const void* m_owner = nullptr;
    int m_area = -1;
    bool m_scanOwned = false; // the last iteration was a scan of the program's own
    int m_scanDepth = 0;
};
