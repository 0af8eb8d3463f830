#include "tests/controllers/VireoHarness.h"

CVireoHarness::CVireoHarness() {
    CVireoCtrl::SetWallClock([] { return kReadTime; });
    ctrl = std::make_unique<CVireoCtrl>();
}

CVireoHarness::~CVireoHarness() {
    ctrl.reset();
    CVireoCtrl::SetWallClock({});
}
