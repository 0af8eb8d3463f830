#pragma once
// The Vireo on line with a device of the sample database and the special-function windows
// installed, for the windows run offscreen.

#include "specials/SpecialWindows.h"
#include "specials/ui/QtSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"

class SpecialWindowFixture : public VireoPicFixture {
protected:
    void SetUp() override {
        VireoPicFixture::SetUp();
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        VireoPicFixture::TearDown();
    }
};
