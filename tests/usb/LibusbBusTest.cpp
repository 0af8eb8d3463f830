// The real bus through libusb, on a machine with no adapter plugged in.

#include "usb/UsbExports.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LibusbBus, EnumeratesWithoutAdaptersAndWithoutError) {
    unsetenv("QEL_USB_EMULATOR");
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    EXPECT_STREQ(USB_GetPortName(0), "none");
    EXPECT_EQ(USB_Open(), 0);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
    EXPECT_EQ(USB_PutS("X\r"), 0);
    EXPECT_EQ(USB_TidyUpForExitDll(), 1);
}

} // namespace
