#pragma once
// A programmer whose every word the test scripts, behind the port's transport interface.

#include "link/LinkTransport.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

// A programmer that says exactly what the test scripts: each reply is queued and handed out
// when the host ends a line (control code 1), or at once with Feed. A reset (control code 0)
// is answered with a line feed.
class CScriptedTransport : public ILinkTransport {
public:
    explicit CScriptedTransport(int portClass = PORT_USB) : m_portClass(portClass) {}
    int GetPortClass() const override { return m_portClass; }
    int PutC(uint8_t byte) override {
        sent.push_back(static_cast<char>(byte));
        return kPutOk;
    }
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int code) override {
        controls.push_back(code);
        if (code == 0)
            Feed("\n");
        if (code == 1 && !replies.empty()) {
            Feed(replies.front());
            replies.pop_front();
        }
        return 1;
    }
    int PutS(const char* text) override { return PutSUntilReturn(text); }
    int GetC() override {
        if (m_in.empty())
            return -1;
        int c = static_cast<uint8_t>(m_in.front());
        m_in.pop_front();
        return c;
    }
    int IsC() override { return !m_in.empty(); }
    int PutBuf(const uint8_t* data, uint32_t& count) override {
        for (uint32_t i = 0; i < count; ++i) {
            sent.push_back(static_cast<char>(data[i]));
            m_sum += data[i];
        }
        return kBufOk;
    }
    int GetBuf(uint8_t* data, uint32_t& count) override {
        uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_in.size()));
        n = std::min<uint32_t>(n, trickle);
        for (uint32_t i = 0; i < n; ++i) {
            data[i] = static_cast<uint8_t>(m_in.front());
            m_sum += data[i];
            m_in.pop_front();
        }
        count = n;
        return kBufOk;
    }
    int ClearChecksum() override {
        m_sum = 0;
        return 1;
    }
    uint32_t GetChecksum() override { return m_sum; }

    void Feed(const std::string& bytes) { m_in.insert(m_in.end(), bytes.begin(), bytes.end()); }

    std::deque<std::string> replies;
    std::string sent;
    std::vector<int> controls;
    // The most bytes one GetBuf hands out.
    uint32_t trickle = 256;

private:
    int m_portClass;
    std::deque<char> m_in;
    uint32_t m_sum = 0;
};
