// The sample database's PIC and AVR devices sit on the special-function variants whose
// encoding their parts' references confirm.

#include "ReferenceChecks.h"
#include "devices/DeviceDatabase.h"
#include "platform/ShellState.h"
#include "tests/support/SampleDatabaseFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SampleDevicesTest = CSampleDatabaseFixture;

} // namespace

TEST_F(SampleDevicesTest, VariantsAgreeWithTheReferences) {
    struct Case {
        const char* device;
        const char* part; // gputils' header or avrdude's part id
    };
    const Case cases[] = {
        {"PIC16C54", "p16c54"},   {"PIC12C508A", "p12c508a"}, {"PIC16C711", "p16c711"},
        {"PIC16F84A", "p16f84a"}, {"PIC16F877A", "p16f877a"}, {"PIC17C44", "p17c44"},
        {"PIC18F452", "p18f452"}, {"AT90S2313", "2313"},      {"ATmega88", "m88"},
        {"ATtiny12", "t12"},
    };
    for (const Case& c : cases) {
        const DeviceRecord* r = Find(c.device);
        ASSERT_NE(r, nullptr) << c.device;
        SCOPED_TRACE(c.device);
        switch (r->Family) {
        case 8:
        case 10: ExpectBaselineMatches(c.part, r->Family, r->Variant); break;
        case 9:
        case 30: ExpectPicWordMatches(c.part, r->Variant); break;
        case 25: ExpectPic17Matches(c.part, r->Variant); break;
        case 35: ExpectPic18Matches(c.part, r->Variant); break;
        case 28: ExpectFamily28Matches(c.part, r->Variant); break;
        case 40: ExpectAvrFuseMatches(c.part, r->Variant); break;
        default: ADD_FAILURE() << "family " << int(r->Family); break;
        }
    }
}
