/*
 * Fixes the controller's wall clock for the harness's life and clears it once the controller is
 * gone.
 */
#include "tests/controllers/VireoHarness.h"

CVireoHarness::CVireoHarness() {
    CVireoCtrl::SetWallClock([] { return kReadTime; });
    ctrl = std::make_unique<CVireoCtrl>();
    frame = [this] { return ctrl ? &ctrl->GetFrame() : nullptr; };
}

CVireoHarness::~CVireoHarness() {
    ctrl.reset();
    CVireoCtrl::SetWallClock({});
}
