/*
 * Holds one timeout for the whole program; a deadline copies it when constructed, so a later
 * change leaves running waits alone.
 */
#include "link/LinkTimeout.h"

#include "platform/Clock.h"

namespace {
uint32_t g_linkTimeoutMs = kDefaultLinkTimeoutMs;
}

uint32_t GetLinkTimeoutMs() { return g_linkTimeoutMs; }
// Zero selects the default; otherwise new deadlines would expire at once.
void SetLinkTimeoutMs(uint32_t ms) { g_linkTimeoutMs = ms ? ms : kDefaultLinkTimeoutMs; }

CLinkDeadline::CLinkDeadline() : CLinkDeadline(g_linkTimeoutMs) {}

CLinkDeadline::CLinkDeadline(uint32_t ms) : m_start(Clock().NowMs()), m_ms(ms) {}

bool CLinkDeadline::Expired() const { return Clock().NowMs() - m_start >= m_ms; }

void CLinkDeadline::Restart() { m_start = Clock().NowMs(); }

void CLinkDeadline::Idle() { Clock().SleepMs(1); }
