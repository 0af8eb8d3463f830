// The adapter table through the exports: discovery, hot-plug, serial numbers and slots.

#include "tests/usb/UsbFixture.h"
#include "usb/UsbExports.h"

#include <cstring>
#include <string>

namespace {

using AdapterTable = UsbFixture;

std::string PortName(int slot) { return USB_GetPortName(slot); }

TEST_F(AdapterTable, VersionIs0101) { EXPECT_EQ(USB_DllGetVersion(), 0x0101); }

TEST_F(AdapterTable, DiscoversTheAdaptersPresentAtStart) {
    struct Case {
        int present;
    };
    for (Case c : {Case{0}, Case{1}, Case{3}}) {
        SCOPED_TRACE(c.present);
        for (int i = 0; i < c.present; ++i)
            Plug("emu/start-" + std::to_string(i), 1000 + i);
        ASSERT_EQ(USB_InitDll(), 1);
        EXPECT_EQ(USB_GetQtyOfProgrammers(), c.present);
        for (int slot = 0; slot < 32; ++slot) {
            if (slot < c.present) {
                EXPECT_EQ(PortName(slot), "emu/start-" + std::to_string(slot));
                EXPECT_EQ(USB_GetAdapterSerNum(slot), 1000u + slot);
            } else {
                EXPECT_EQ(PortName(slot), "none") << slot;
                EXPECT_EQ(USB_GetAdapterSerNum(slot), 0u) << slot;
            }
        }
        EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
        USB_TidyUpForExitDll();
        EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
        for (int i = 0; i < c.present; ++i)
            Unplug("emu/start-" + std::to_string(i));
    }
}

TEST_F(AdapterTable, SlotsOutsideTheTableAnswerLikeFreeOnes) {
    Plug("emu/a", 7);
    ASSERT_EQ(USB_InitDll(), 1);
    for (int slot : {-1, 32, 1000, -2147483647 - 1}) {
        EXPECT_EQ(PortName(slot), "none") << slot;
        EXPECT_EQ(USB_GetAdapterSerNum(slot), 0u) << slot;
    }
}

TEST_F(AdapterTable, FollowsAdaptersPluggedAndUnpluggedAfterStart) {
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    Plug("emu/a", 1);
    Plug("emu/b", 2);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 2);
    EXPECT_EQ(PortName(0), "emu/a");
    EXPECT_EQ(PortName(1), "emu/b");
    // The first free slot takes the next adapter.
    Unplug("emu/a");
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 1);
    EXPECT_EQ(PortName(0), "none");
    Plug("emu/c", 3);
    EXPECT_EQ(PortName(0), "emu/c");
    EXPECT_EQ(USB_GetAdapterSerNum(0), 3u);
    EXPECT_EQ(PortName(1), "emu/b");
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 2);
}

TEST_F(AdapterTable, RemovalMatchesThePathInAnyCase) {
    ASSERT_EQ(USB_InitDll(), 1);
    Plug("emu/Adapter-X", 5);
    Unplug("EMU/ADAPTER-x");
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    EXPECT_EQ(PortName(0), "none");
}

TEST_F(AdapterTable, TakesNoMoreThan32Adapters) {
    ASSERT_EQ(USB_InitDll(), 1);
    for (int i = 0; i < 33; ++i)
        Plug("emu/many-" + std::to_string(i), i);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 32);
    EXPECT_EQ(PortName(31), "emu/many-31");
    // The one that found the table full is not recorded, so its removal changes nothing.
    Unplug("emu/many-32");
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 32);
}

TEST_F(AdapterTable, PortNameStaysReadableAfterTheAdapterIsRemoved) {
    ASSERT_EQ(USB_InitDll(), 1);
    Plug("emu/removed-soon", 1);
    const char* name = USB_GetPortName(0);
    Unplug("emu/removed-soon");
    Plug("emu/next-one-with-a-longer-name", 2);
    EXPECT_STREQ(name, "emu/removed-soon");
    EXPECT_EQ(PortName(0), "emu/next-one-with-a-longer-name");
}

TEST_F(AdapterTable, UnpluggingTheOpenAdapterLeavesNoOpenSlot) {
    auto adapter = OpenOne();
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
    Plug("emu/second", 2);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 2);
    Unplug("emu/second");
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
    Unplug("emu/adapter-0");
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    EXPECT_EQ(USB_Close(), 1);
}

TEST_F(AdapterTable, AServerThatGoesAwayTakesItsAdaptersAndComesBackWithThem) {
    Plug("emu/a", 1);
    Plug("emu/b", 2);
    ASSERT_EQ(USB_InitDll(), 1);
    ASSERT_EQ(USB_GetQtyOfProgrammers(), 2);
    m_server->Stop();
    EXPECT_TRUE(WaitFor([] { return USB_GetQtyOfProgrammers() == 0; }));
    ASSERT_TRUE(m_server->Start());
    Plug("emu/c", 3);
    EXPECT_TRUE(WaitFor([] { return USB_GetQtyOfProgrammers() == 1; }));
    EXPECT_EQ(PortName(0), "emu/c");
}

TEST_F(AdapterTable, NoServerMeansNoAdaptersAndNoError) {
    m_server->Stop();
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    EXPECT_EQ(USB_Open(), 0);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
}

TEST_F(AdapterTable, TidyUpEmptiesTheTableAndInitStartsAgain) {
    Plug("emu/a", 1);
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_TidyUpForExitDll(), 1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 0);
    EXPECT_EQ(PortName(0), "none");
    // Tidying up twice, or without a start, is harmless.
    EXPECT_EQ(USB_TidyUpForExitDll(), 1);
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_GetQtyOfProgrammers(), 1);
}

} // namespace
