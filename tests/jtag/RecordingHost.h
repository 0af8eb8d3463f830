#pragma once
// A host that records what the player does: every clock's TMS, TDI and whether TDO was read,
// the lines shown and the waits asked for. TDO answers come from a queue (1 when empty); the
// operator's Abort comes after a given number of polls.

#include "jtag/JamHost.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamTypes.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

class CRecordingHost : public IJamHost {
public:
    struct ClockRecord {
        int tms, tdi, read;
        bool operator==(const ClockRecord&) const = default;
    };

    int JamJtagIo(int tms, int tdi, int readTdo, int& tdo) override {
        clocks.push_back({tms ? 1 : 0, tdi ? 1 : 0, readTdo ? 1 : 0});
        tdo = 0;
        if (readTdo) {
            tdo = tdoQueue.empty() ? 1 : tdoQueue.front();
            if (!tdoQueue.empty())
                tdoQueue.pop_front();
        }
        return clockStatus;
    }
    void JamMessage(const std::string& text) override { lines.push_back(text); }
    void JamExportInteger(const std::string& key, int32_t value) override {
        lines.push_back(key + "=" + std::to_string(value));
    }
    int JamDelay(int32_t microseconds) override {
        delays.push_back(microseconds);
        return JAMC_SUCCESS;
    }
    // Abort is pressed once the player has asked this often (-1: never).
    int JamCheckAbort() override {
        ++polls;
        return abortAfterPolls >= 0 && polls > abortAfterPolls ? JAMC_ABORTED : JAMC_SUCCESS;
    }
    int JamSetFrequency(int32_t hz) override {
        frequencies.push_back(hz);
        return frequencyAnswer;
    }
    int JamVectorMap(const std::vector<std::string>& names) override {
        mapped = names;
        return vectorMapAnswer < 0 ? static_cast<int>(names.size()) : vectorMapAnswer;
    }
    int JamVectorIo(int count, const uint32_t*, const uint32_t*, uint32_t* capture) override {
        vectorIos.push_back(count);
        if (capture)
            for (int i = 0; i < count; ++i)
                capture[i / 32] |= 1u << (i % 32);
        return count;
    }

    // The TMS levels of the clocks, as a text of 0 and 1.
    std::string Tms(size_t from = 0) const {
        std::string text;
        for (size_t i = from; i < clocks.size(); ++i)
            text.push_back(static_cast<char>('0' + clocks[i].tms));
        return text;
    }
    std::string Tdi(size_t from = 0) const {
        std::string text;
        for (size_t i = from; i < clocks.size(); ++i)
            text.push_back(static_cast<char>('0' + clocks[i].tdi));
        return text;
    }

    std::vector<ClockRecord> clocks;
    std::deque<int> tdoQueue;
    std::vector<std::string> lines;
    std::vector<int32_t> delays;
    std::vector<int32_t> frequencies;
    std::vector<std::string> mapped;
    std::vector<int> vectorIos;
    int clockStatus = 0;
    int abortAfterPolls = -1;
    int polls = 0;
    int frequencyAnswer = 0;
    int vectorMapAnswer = -1;
};

struct PlayResult {
    int status = -1;
    int32_t line = 0;
    int32_t exit = -1;
    int version = -1;
};

// Plays a program on a recording host.
inline PlayResult PlayOn(CJamPlayer& player, const std::string& program,
                         const char* action = nullptr, std::vector<std::string> init = {},
                         int reset = 0) {
    std::vector<const char*> list;
    for (const std::string& entry : init)
        list.push_back(entry.c_str());
    list.push_back(nullptr);
    PlayResult r;
    r.status = player.JamExecute(program.data(), static_cast<int32_t>(program.size()), action,
                                 init.empty() ? nullptr : list.data(), reset, &r.line, &r.exit,
                                 &r.version);
    return r;
}

// Lines joined with LF line ends.
inline std::string Program(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}
