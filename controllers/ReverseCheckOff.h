#pragma once
// The programmer's reverse-insertion check switched off for a special operation ("HMR00"),
// and the user's earlier setting put back ("HMR" with it) on every way out of the body.

#include "link/HostProt.h"

#include <cstdint>

class CReverseCheckOff {
public:
    explicit CReverseCheckOff(CHostProt& protocol) : m_protocol(protocol) {}
    ~CReverseCheckOff() { Restore(); }
    CReverseCheckOff(const CReverseCheckOff&) = delete;
    CReverseCheckOff& operator=(const CReverseCheckOff&) = delete;

    // Asks the setting in force, then switches the check off; 0 when either was refused.
    int TurnOff() {
        uint32_t ignored = 0;
        if (!m_protocol.QueryReverseCheck(m_before) || !m_protocol.SetReverseCheck(0, ignored))
            return 0;
        m_off = true;
        return 1;
    }
    // The earlier setting back; 1 when it was accepted (or nothing was switched off).
    int Restore() {
        uint32_t ignored = 0;
        if (!m_off)
            return 1;
        m_off = false;
        return m_protocol.SetReverseCheck(m_before & 1, ignored);
    }

private:
    CHostProt& m_protocol;
    uint32_t m_before = 0;
    bool m_off = false;
};
