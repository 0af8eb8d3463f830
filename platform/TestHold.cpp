/*
 * Compares the caller's point with environment variables read afresh on each call, and returns at
 * once when it is not named there. HoldForTest then polls for its file and for a stop signal,
 * while HoldMainThreadForTest never returns.
 */
#include "platform/TestHold.h"

#include "platform/Log.h"
#include "platform/StopRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
constexpr useconds_t kLookUs = 10000;

// The point is one of the names of the comma-separated list.
bool Named(const char* list, const char* point) {
    const size_t length = std::strlen(point);
    for (const char* at = list; *at;) {
        const char* end = std::strchr(at, ',');
        const size_t size = end ? static_cast<size_t>(end - at) : std::strlen(at);
        // Whole names are compared: the point "start" is not found in the list "serving,re-start",
        // as the sizes 7 and 8 differ from 5.
        if (size == length && std::strncmp(at, point, length) == 0)
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

} // namespace

void HoldMainThreadForTest(const char* point) {
    const char* at = std::getenv("QEL_TEST_HOLD_MAIN_THREAD");
    if (!at || std::strcmp(at, point) != 0)
        return;
    EventLog().Write("Main thread held for a test", LOG_LINE);
    // pause returns after a handled signal, so only the loop makes the hold last.
    for (;;)
        ::pause();
}

void HoldForTest(const char* point) {
    const char* at = std::getenv("QEL_TEST_HOLD_AT");
    const char* file = std::getenv("QEL_TEST_HOLD_FILE");
    if (!at || !file || !Named(at, point))
        return;
    if (std::FILE* made = std::fopen(file, "w"))
        std::fclose(made);
    while (::access(file, F_OK) == 0 && StopSignal() == 0)
        ::usleep(kLookUs);
}
