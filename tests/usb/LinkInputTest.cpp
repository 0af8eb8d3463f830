// Input on demand and from the reader thread, and the running checksum.

#include "tests/usb/UsbFixture.h"
#include "usb/UsbExports.h"

namespace {

using LinkInput = UsbFixture;

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on. As 7 is odd, 256 bytes in a row hold each
// value once, the escape byte 0x9B included (at index 168).
std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// The sum the library is expected to keep for received blocks: each byte counts as signed, so 0x80
// adds -128 and 0xFF adds -1.
int32_t SignedSum(const std::vector<uint8_t>& bytes) {
    int32_t sum = 0;
    for (uint8_t b : bytes)
        sum += static_cast<int8_t>(b);
    return sum;
}

TEST_F(LinkInput, GetCTakesTheBytesInOrderThenAnswersNone) {
    auto adapter = OpenOne();
    adapter->Queue({0x00, 0x9B, 0xFF});
    EXPECT_EQ(USB_IsC(), 1);
    EXPECT_EQ(USB_GetC(), 0x00);
    EXPECT_EQ(USB_GetC(), 0x9B);
    // A byte comes back as 0 to 255, so 0xFF stays distinct from the -1 that means nothing is
    // there.
    EXPECT_EQ(USB_GetC(), 0xFF);
    EXPECT_EQ(USB_GetC(), -1);
    EXPECT_EQ(USB_IsC(), 0);
}

TEST_F(LinkInput, GetBufDeliversWhatWaitsUpToTheCountAsked) {
    struct Case {
        unsigned asked;
        size_t waiting;
        unsigned delivered;
    };
    const Case cases[] = {{256, 10, 10}, {4, 10, 4}, {256, 256, 256}, {256, 0, 0}, {0, 5, 0}};
    auto adapter = OpenOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " of " << c.waiting);
        std::vector<uint8_t> waiting = Pattern(c.waiting);
        adapter->Queue(waiting);
        char buffer[256] = {};
        unsigned count = c.asked;
        // The count goes in as the room in the buffer and comes back as the bytes delivered. The
        // answer is 1 even when nothing was delivered, so a caller has to look at the count.
        EXPECT_EQ(USB_GetBuf(buffer, &count), 1);
        EXPECT_EQ(count, c.delivered);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + count),
                  std::vector<uint8_t>(waiting.begin(), waiting.begin() + c.delivered));
        // Drain what is left for the next case.
        while (USB_GetC() >= 0) {
        }
    }
}

TEST_F(LinkInput, ChecksumSumsBlockBytesOnly) {
    auto adapter = OpenOne();
    EXPECT_EQ(USB_ClearChecksum(), 1);
    EXPECT_EQ(USB_GetChecksum(), 0u);
    char sent = static_cast<char>(0xFF);
    int one = 1;
    ASSERT_EQ(USB_PutBuf(&sent, &one), 1);
    adapter->Queue({0xFF});
    char got = 0;
    unsigned count = 1;
    ASSERT_EQ(USB_GetBuf(&got, &count), 1);
    ASSERT_EQ(count, 1u);
    // Sent bytes count unsigned, received bytes signed: 0xFF + (-1).
    EXPECT_EQ(USB_GetChecksum(), 0xFEu);
    // Single bytes and strings leave the sum alone.
    USB_PutC(0x55);
    USB_PutS("ABC\r");
    adapter->Queue({0x80});
    EXPECT_EQ(USB_GetC(), 0x80);
    // Had the single 0x80 been added as a signed byte, the sum would now be 0x7E.
    EXPECT_EQ(USB_GetChecksum(), 0xFEu);
    EXPECT_EQ(USB_ClearChecksum(), 1);
    EXPECT_EQ(USB_GetChecksum(), 0u);
}

TEST_F(LinkInput, ChecksumOfABlockExchangeMatchesItsLowByte) {
    auto adapter = OpenOne();
    adapter->SetEcho(true);
    std::vector<uint8_t> block = Pattern(256);
    USB_ClearChecksum();
    int count = 256;
    ASSERT_EQ(USB_PutBuf(reinterpret_cast<const char*>(block.data()), &count), 1);
    // The block holds 0x9B once, so it makes 257 bytes on the wire: two writes of 128 and one byte
    // left over. Without the flush that last byte would stay behind and the echo would be one
    // short.
    USB_PutCFlush();
    std::vector<uint8_t> echoed = Receive(256);
    EXPECT_EQ(echoed, block);
    uint32_t unsignedSum = 0;
    for (uint8_t b : block)
        unsignedSum += b;
    // For this block the unsigned sum is 32640 and the signed one -128, which gives 32512 or
    // 0x7F00. The cast wraps the negative sum, and the unsigned addition wraps it back.
    EXPECT_EQ(USB_GetChecksum(), unsignedSum + static_cast<uint32_t>(SignedSum(block)));
    // Both halves agree in their low byte, which is what the host compares.
    EXPECT_EQ(USB_GetChecksum() & 0xFF, (2 * unsignedSum) & 0xFF);
}

TEST_F(LinkInput, BackgroundReadingDeliversMoreThanTheBuffer) {
    auto adapter = OpenOne();
    adapter->SetLargestRead(100);
    std::vector<uint8_t> data = Pattern(1000);
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    adapter->Queue(data);
    m_server->Notify();
    // The reader may already hold some bytes when the sum is cleared, yet the sum below must cover
    // all 1000. Bytes therefore count when the caller takes them, not when the reader fetches
    // them.
    USB_ClearChecksum();
    std::vector<uint8_t> received = Receive(data.size());
    // The answer follows the state asked for, so 0 is the expected result of switching off.
    EXPECT_EQ(USB_BackgroundReading(0), 0);
    EXPECT_EQ(received, data);
    EXPECT_EQ(static_cast<int32_t>(USB_GetChecksum()), SignedSum(data));
}

TEST_F(LinkInput, BytesLeftWhenBackgroundReadingStopsAreStillDelivered) {
    auto adapter = OpenOne();
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    // Switching on twice starts no second reader.
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    std::vector<uint8_t> sent = Pattern(40);
    adapter->Queue(sent);
    // Queue only stores the bytes in the adapter and wakes nobody, so with the reader running the
    // server is notified as well.
    m_server->Notify();
    ASSERT_TRUE(WaitFor([] { return USB_IsC() == 1; }));
    EXPECT_EQ(USB_GetC(), sent[0]);
    EXPECT_EQ(USB_BackgroundReading(0), 0);
    std::vector<uint8_t> rest;
    // One byte was taken before the stop, so 39 must still come from the buffer, in order, before
    // GetC answers -1.
    for (int c = USB_GetC(); c >= 0; c = USB_GetC())
        rest.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(rest, std::vector<uint8_t>(sent.begin() + 1, sent.end()));
}

TEST_F(LinkInput, WithNothingToReadTheReaderLeavesTheBufferEmpty) {
    auto adapter = OpenOne();
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    char buffer[16];
    unsigned count = sizeof buffer;
    // Success with a count of 0 means nothing has come yet; a lost adapter makes the same call
    // answer 0.
    EXPECT_EQ(USB_GetBuf(buffer, &count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(USB_GetC(), -1);
    EXPECT_EQ(USB_IsC(), 0);
    EXPECT_EQ(USB_BackgroundReading(0), 0);
}

TEST_F(LinkInput, AReaderStartedBeforeTheOpenDoesNotHinderTheNextOne) {
    auto adapter = Plug("emu/a", 1);
    ASSERT_EQ(USB_InitDll(), 1);
    // The reader is switched on between the initialisation and the open, while no adapter is open
    // yet, so the steps are written out here instead of using OpenOne.
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    ASSERT_EQ(USB_Open(), 1);
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    std::vector<uint8_t> sent = Pattern(300);
    adapter->Queue(sent);
    m_server->Notify();
    EXPECT_EQ(Receive(sent.size()), sent);
    EXPECT_EQ(USB_BackgroundReading(0), 0);
}

// What is here already goes without a wait: the bytes in the buffer and those the adapter has
// delivered, over several reads; a read that finds nothing ends the drop at once. The reader
// thread's bytes go too, and a pipe that failed answers -1.
TEST_F(LinkInput, DropInputTakesWhatIsHereWithoutWaiting) {
    auto adapter = OpenOne();
    adapter->SetLargestRead(100);
    adapter->Queue(Pattern(300));
    EXPECT_EQ(USB_GetC(), Pattern(1)[0]);
    // A read that finds nothing waits 50 ms for the adapter; the drop never does.
    uint64_t before = m_clock.NowMs();
    // One of the 300 bytes was taken above. With reads capped at 100, the other 299 cannot all
    // come from a single read.
    EXPECT_EQ(QelUsbDropInput(), 299);
    EXPECT_LT(m_clock.NowMs() - before, 50u);
    before = m_clock.NowMs();
    EXPECT_EQ(QelUsbDropInput(), 0);
    // With nothing to drop the clock must not move at all.
    EXPECT_EQ(m_clock.NowMs(), before);
    adapter->Queue({'Y'});
    EXPECT_EQ(USB_GetC(), 'Y');

    adapter->SetLargestRead(256);
    EXPECT_EQ(USB_BackgroundReading(1), 1);
    adapter->Queue(Pattern(40));
    m_server->Notify();
    ASSERT_TRUE(WaitFor([] { return USB_IsC() == 1; }));
    EXPECT_EQ(QelUsbDropInput(), 40);
    EXPECT_EQ(USB_IsC(), 0);
    EXPECT_EQ(USB_BackgroundReading(0), 0);

    Unplug("emu/adapter-0");
    EXPECT_EQ(QelUsbDropInput(), -1);
}

TEST_F(LinkInput, ANullCountOrDestinationIsRefused) {
    auto adapter = OpenOne();
    adapter->Queue({1, 2, 3});
    unsigned count = 3;
    EXPECT_EQ(USB_GetBuf(nullptr, &count), 0);
    // A refused read still sets the count to 0, so a caller that ignores the answer finds no bytes
    // to use.
    EXPECT_EQ(count, 0u);
    char buffer[3];
    EXPECT_EQ(USB_GetBuf(buffer, nullptr), 0);
    EXPECT_EQ(USB_PutBuf(buffer, nullptr), 0);
    // The refused calls consumed nothing: the first queued byte is still next.
    EXPECT_EQ(USB_GetC(), 1);
}

} // namespace
