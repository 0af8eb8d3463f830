// An adapter pulled out in the middle of a transfer: every operation fails at once, none hangs.

#include "tests/usb/UsbFixture.h"
#include "usb/UsbExports.h"

namespace {

using Unplugged = UsbFixture;

TEST_F(Unplugged, OutputFailsOnceTheAdapterIsGone) {
    auto adapter = OpenOne();
    std::vector<char> block(100, 'x');
    int count = 100;
    ASSERT_EQ(USB_PutBuf(block.data(), &count), 1);
    Unplug("emu/adapter-0");
    // The buffered bytes cannot leave: the next full buffer fails.
    EXPECT_EQ(USB_PutBuf(block.data(), &count), 0);
    EXPECT_EQ(USB_PutCFlush(), 0);
    EXPECT_EQ(USB_PutCtrlAndFlush(1), 0);
    EXPECT_EQ(USB_PutS("R\r"), 0);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
    EXPECT_EQ(USB_Close(), 1);
}

TEST_F(Unplugged, PutCReportsTheFailedWriteOfAFullBuffer) {
    auto adapter = OpenOne();
    for (int i = 0; i < 127; ++i)
        ASSERT_EQ(USB_PutC('a'), 1);
    Unplug("emu/adapter-0");
    EXPECT_EQ(USB_PutC('b'), 0);
    // The buffer never grows: further bytes fail as well.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(USB_PutC(i), 0) << i;
    EXPECT_EQ(USB_PutC(0x9B), 0);
}

TEST_F(Unplugged, InputFailsOnceTheAdapterIsGone) {
    auto adapter = OpenOne();
    adapter->Queue({1, 2});
    EXPECT_EQ(USB_GetC(), 1);
    Unplug("emu/adapter-0");
    // What was already received is still there; then the failure shows.
    EXPECT_EQ(USB_GetC(), 2);
    EXPECT_EQ(USB_GetC(), -1);
    EXPECT_EQ(USB_IsC(), 0);
    char buffer[8];
    unsigned count = sizeof buffer;
    EXPECT_EQ(USB_GetBuf(buffer, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(Unplugged, TheReaderThreadEndsTheDownloadWithAnError) {
    auto adapter = OpenOne();
    adapter->Queue(std::vector<uint8_t>(300, 0x11));
    ASSERT_EQ(USB_BackgroundReading(1), 1);
    m_server->Notify();
    std::vector<uint8_t> first = Receive(300);
    ASSERT_EQ(first.size(), 300u);
    Unplug("emu/adapter-0");
    char buffer[256];
    int result = 1;
    EXPECT_TRUE(WaitFor([&] {
        unsigned count = sizeof buffer;
        result = USB_GetBuf(buffer, &count);
        return result == 0;
    }));
    EXPECT_EQ(USB_BackgroundReading(0), 0);
    EXPECT_EQ(USB_Close(), 1);
}

TEST_F(Unplugged, ANewAdapterOpensAfterTheHostClosed) {
    auto adapter = OpenOne();
    Unplug("emu/adapter-0");
    EXPECT_EQ(USB_PutCtrlAndFlush(1), 0);
    EXPECT_EQ(USB_Close(), 1);
    auto replacement = Plug("emu/adapter-1", 9);
    ASSERT_EQ(USB_Open(), 1);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), 0);
    EXPECT_EQ(USB_PutS("OK\r"), 1);
    EXPECT_EQ(replacement->Data(), Bytes("OK"));
}

} // namespace
