#pragma once
// A Vireo controller in a test harness, with a fixed wall clock for its read texts.

#include "controllers/VireoCtrl.h"
#include "tests/controllers/ControllerHarness.h"

#include <ctime>
#include <memory>

class CVireoHarness : public CControllerHarness {
public:
    // The read texts' date: Tue Mar 05 2024, 09:04:07 UTC.
    static constexpr std::time_t kReadTime = 1709629447;

    CVireoHarness();
    ~CVireoHarness() override;

    std::unique_ptr<CVireoCtrl> ctrl;
};
