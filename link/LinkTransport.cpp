/*
 * Builds the text walks and the draining of input on the primitives a transport supplies, so their
 * error codes pass through here to the caller.
 */
#include "link/LinkTransport.h"

#include "link/LinkTimeout.h"

int ILinkTransport::DropWaiting(size_t limit) {
    size_t dropped = 0;
    for (; dropped < limit; ++dropped) {
        const int c = GetC();
        // A lost link is reported only when nothing was dropped: after 3 bytes the call returns 3,
        // and the loss is left for a later call to find.
        if (c == kGetLinkGone && dropped == 0)
            return kGetLinkGone;
        if (c < 0)
            break;
    }
    return static_cast<int>(dropped);
}

int ILinkTransport::PutSByCharacter(const char* text) {
    int result = kPutOk;
    for (const char* p = text; *p && result == kPutOk; ++p) {
        if (*p == '\r') {
            if (!PutCtrlAndFlush(LINK_END_OF_LINE))
                result = kPutFailed;
            continue;
        }
        // A programmer that never becomes ready, or a driver that fails, ends the text with an
        // error instead of a loop without end.
        CLinkDeadline deadline;
        for (;;) {
            int ready = ReadyState();
            if (ready < 0)
                return kPutFailed;
            if (ready > 0)
                break;
            if (IsC())
                return kPutPeerTalking;
            if (deadline.Expired())
                return kPutFailed;
            deadline.Idle();
        }
        // A result other than kPutOk ends the walk through the loop condition.
        result = PutC(static_cast<uint8_t>(*p));
    }
    return result;
}

int ILinkTransport::PutSUntilReturn(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\r')
            return PutCtrlAndFlush(LINK_END_OF_LINE) ? kPutOk : kPutFailed;
        int result = PutC(static_cast<uint8_t>(*p));
        if (result != kPutOk)
            return result;
    }
    return kPutOk;
}
