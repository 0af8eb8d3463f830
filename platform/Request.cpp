/*
 * Numbers requests by a plain counter without a lock.
 */
#include "platform/Request.h"

namespace {
uint64_t g_request = 0;
} // namespace

void BeginRequest() { ++g_request; }

uint64_t CurrentRequest() { return g_request; }
