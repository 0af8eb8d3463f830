// What each controller's Auto flags and special values hold before a first device (or the
// registry) gives them their values: nothing, whatever the memory held before, so that no
// special is armed or sent by chance.

#include "controllers/GarnetCtrl.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/VireoCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// A controller built in memory filled with a pattern, so that a member the constructor leaves
// without a value shows the pattern rather than the zeros of fresh pages.
template <class T> struct PatternedDelete {
    void operator()(T* ctrl) const {
        ctrl->~T();
        ::operator delete (ctrl, std::align_val_t{alignof(T)});
    }
};

template <class T> std::unique_ptr<T, PatternedDelete<T>> ConstructOverPattern() {
    void* storage = ::operator new (sizeof(T), std::align_val_t{alignof(T)});
    std::memset(storage, 0xA5, sizeof(T));
    return std::unique_ptr<T, PatternedDelete<T>>(new (storage) T);
}

template <class T> void ExpectNothingArmed() {
    const auto ctrl = ConstructOverPattern<T>();
    for (int i = 0; i < ISpecialController::kSpecials; ++i) {
        EXPECT_EQ(ctrl->GetSpecialFlag(i), 0) << i;
        EXPECT_EQ(ctrl->GetSpecialValue(i), 0u) << i;
    }
}

TEST(SpecialStartValues, NoControllerHoldsAFlagOrValueBeforeItsFirstDevice) {
    {
        SCOPED_TRACE("Vireo");
        ExpectNothingArmed<CVireoCtrl>();
    }
    {
        SCOPED_TRACE("Halcyon");
        ExpectNothingArmed<CHalcyonCtrl>();
    }
    {
        SCOPED_TRACE("Garnet");
        ExpectNothingArmed<CGarnetCtrl>();
    }
}

} // namespace
