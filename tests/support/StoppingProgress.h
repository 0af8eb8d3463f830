#pragma once
// A progress for tests: records what the work said of itself, lets it go on for so many
// questions and then stops it, as a user's Cancel would.

#include "platform/Progress.h"

#include <cstdint>
#include <string>
#include <vector>

class CStoppingProgress : public IProgress {
public:
    // Goes on for that many questions; a negative count never stops.
    explicit CStoppingProgress(int answers = -1) : m_answers(answers) {}
    void Begin(const std::string& title, uint64_t total) override {
        titles.push_back(title);
        this->total = total;
    }
    bool Advance(uint64_t done) override {
        steps.push_back(done);
        return m_answers < 0 || m_answers-- > 0;
    }
    void End() override { ++ends; }

    std::vector<std::string> titles;
    std::vector<uint64_t> steps;
    uint64_t total = 0;
    int ends = 0;

private:
    int m_answers;
};
