/*
 * Plays a parallel-port driver in memory: the knobs steer the results, while counters and a text
 * record the calls. Claiming a port picks the LPT and loads the bytes waiting there into a queue,
 * which single and raw receives both drain. A reset empties that queue and schedules a reply by
 * the clock; the reply joins the queue at the first single-byte receive after it is due.
 */
#pragma once
// A parallel-port driver whose answers the test chooses; it records what it was asked. Behind
// it sits a programmer that can answer the raw probe and the reset, on one LPT or on all.

#include "link/PortDriver.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>

class CFakeDriver : public IPortDriver {
public:
    struct Knobs {
        bool openOk = true;
        int openErrno = ENOENT;
        uint32_t version = kDriverVersion;
        uint32_t ports[5] = {3, 0, 0x378, 0x278, 0x3BC};
        bool claimOk = true;
        // A failing call and an unwelcome answer are different cases: readyFails makes ReadyToSend
        // itself fail, while neverReady lets it succeed with 0. The same goes for waitingFails and
        // byteWaiting.
        bool readyFails = false;
        bool neverReady = false;
        bool waitingFails = false;
        bool byteWaiting = false;
        // What waits for the host when a port is claimed (the raw probe reads it).
        std::string waiting;
        // The programmer's answer to a reset, and how long after the reset it comes.
        std::string resetReply;
        uint64_t resetReplyAfterMs = 0;
        // Only the programmer on this LPT (1..3) answers; 0: on every LPT.
        uint32_t answeringLpt = 0;
    };
    explicit CFakeDriver(Knobs& knobs) : k(knobs) {}

    bool Open() override {
        ++opens;
        errno = k.openOk ? 0 : k.openErrno;
        return k.openOk;
    }
    bool Close() override { return true; }
    bool GetVersion(uint32_t& v) override {
        v = k.version;
        return true;
    }
    bool GetPortList(uint32_t words[5]) override {
        std::copy(k.ports, k.ports + 5, words);
        return true;
    }
    // The request is recorded even when it is refused, but only granted claims are counted. The
    // LPT must be stored before Answers() is asked, since that compares against it.
    bool Claim(uint32_t lpt, uint32_t force) override {
        claimedLpt = lpt;
        claimedForce = force;
        errno = EBUSY;
        if (!k.claimOk)
            return false;
        ++claims;
        m_in.assign(k.waiting.begin(), k.waiting.end());
        if (!Answers())
            m_in.clear();
        return true;
    }
    bool Release() override {
        ++releases;
        return true;
    }
    // Data and control codes share one record, which keeps their order: "V" followed by code 1
    // reads "V<1>".
    bool SendByte(uint8_t b, uint32_t& status) override {
        sent.push_back(static_cast<char>(b));
        status = 0;
        return true;
    }
    bool SendControl(int code, uint32_t& status) override {
        sent += '<';
        sent += std::to_string(code);
        sent += '>';
        // Only code 0 brings a reply. With a delay of 50, a reset at 1000 ms is answered from 1050
        // ms on.
        if (code == 0 && Answers()) {
            m_in.clear();
            m_replyAt = Clock().NowMs() + k.resetReplyAfterMs;
            m_reply.assign(k.resetReply.begin(), k.resetReply.end());
        }
        status = 0;
        return true;
    }
    // An empty queue is not a failure: the call succeeds with -1. The cast to an unsigned byte
    // keeps a received 0xFF at 255, apart from that -1.
    bool ReceiveByte(int32_t& v) override {
        if (!m_reply.empty() && Clock().NowMs() >= m_replyAt) {
            m_in.insert(m_in.end(), m_reply.begin(), m_reply.end());
            m_reply.clear();
        }
        v = -1;
        if (!m_in.empty()) {
            v = static_cast<uint8_t>(m_in.front());
            m_in.pop_front();
        }
        return true;
    }
    // The answer comes from the knob alone, whatever the queue holds.
    bool ByteWaiting(uint32_t& w) override {
        errno = EIO;
        w = k.byteWaiting;
        return !k.waitingFails;
    }
    bool ReadyToSend(uint32_t& r) override {
        errno = EIO;
        r = k.neverReady ? 0 : 1;
        return !k.readyFails;
    }
    // Blocks count as fully taken but are not added to the record.
    bool SendBlock(const uint8_t*, uint32_t count, uint32_t& status, uint32_t& n) override {
        status = 0;
        n = count;
        return true;
    }
    bool ReceiveBlock(uint8_t*, uint32_t, uint32_t& n) override {
        n = 0;
        return true;
    }
    bool ClearChecksum() override { return true; }
    bool ReadChecksum(uint32_t& s) override {
        s = 0;
        return true;
    }
    // Takes what is queued, possibly less than wanted, and does not look at a reset reply still
    // pending.
    bool RawReceive(uint8_t* data, uint32_t wanted, uint32_t& n) override {
        ++rawProbes;
        n = 0;
        while (n < wanted && !m_in.empty()) {
            data[n++] = static_cast<uint8_t>(m_in.front());
            m_in.pop_front();
        }
        return true;
    }
    bool WriteRegister(uint32_t, uint32_t) override { return true; }
    bool ReadRegister(uint32_t, uint32_t& v) override {
        v = 0;
        return true;
    }

    // Held by reference, so a test can change the knobs between calls; they must outlive the
    // driver.
    Knobs& k;
    int opens = 0, claims = 0, releases = 0, rawProbes = 0;
    uint32_t claimedLpt = 0, claimedForce = 0;
    std::string sent;

private:
    bool Answers() const { return k.answeringLpt == 0 || k.answeringLpt == claimedLpt; }

    std::deque<char> m_in;
    std::string m_reply;
    uint64_t m_replyAt = 0;
};
