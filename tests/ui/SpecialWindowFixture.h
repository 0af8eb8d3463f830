#pragma once
// The Vireo on line with a device of the sample database and the special-function windows
// installed, for the windows run offscreen; other programmers' fixtures with the windows.

#include "specials/SpecialWindows.h"
#include "specials/ui/QtSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"

// A programmer's fixture with the special-function windows installed.
template <class Fixture> class WithSpecialWindows : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        Fixture::TearDown();
    }
};

class SpecialWindowFixture : public WithSpecialWindows<VireoPicFixture> {};
