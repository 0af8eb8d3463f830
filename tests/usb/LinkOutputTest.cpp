// The escaped, buffered output stream.

#include "tests/usb/UsbFixture.h"
#include "usb/UsbExports.h"

#include <numeric>

namespace {

using LinkOutput = UsbFixture;

// The values run up from first and wrap after 255, so Counting(300, 1) is 1 to 255, then 0, then 1
// to 44.
std::vector<uint8_t> Counting(size_t count, uint8_t first = 0) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST_F(LinkOutput, DataBytesTravelEscapedAndArriveUnchanged) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        std::vector<uint8_t> wire;
    };
    const Case cases[] = {
        {"plain", {0x41, 0x00, 0xFF}, {0x41, 0x00, 0xFF}},
        {"escape doubled", {0x9B}, {0x9B, 0x9B}},
        {"escape among data", {0x01, 0x9B, 0x9B, 0x02}, {0x01, 0x9B, 0x9B, 0x9B, 0x9B, 0x02}},
        {"control-looking byte after escape", {0x9B, 0x01}, {0x9B, 0x9B, 0x01}},
    };
    auto adapter = OpenOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears the record of the previous case. The adapter's decoder keeps its state,
        // which is harmless to the comparison because no case ends in half an escape pair.
        adapter->Forget();
        for (uint8_t b : c.data)
            EXPECT_EQ(USB_PutC(b), 1);
        EXPECT_TRUE(adapter->Wire().empty()) << "PutC alone must not write";
        EXPECT_EQ(USB_PutCFlush(), 1);
        EXPECT_EQ(adapter->Wire(), c.wire);
        EXPECT_EQ(adapter->Data(), c.data);
        EXPECT_TRUE(adapter->Controls().empty());
    }
}

TEST_F(LinkOutput, PutCUsesTheLowByteOfItsArgument) {
    auto adapter = OpenOne();
    EXPECT_EQ(USB_PutC(0x141), 1);
    EXPECT_EQ(USB_PutC(-1), 1);
    // The argument is cut to its low byte before the escape test: 0x79B becomes 0x9B, which has to
    // be doubled to arrive as data.
    EXPECT_EQ(USB_PutC(0x79B), 1);
    USB_PutCFlush();
    EXPECT_EQ(adapter->Data(), (std::vector<uint8_t>{0x41, 0xFF, 0x9B}));
}

TEST_F(LinkOutput, ControlCodesGoOutAtOnceBehindTheEscape) {
    auto adapter = OpenOne();
    // 0x9B cannot travel as a control code, since an escape followed by 0x9B decodes to a data
    // byte.
    for (int code : {0, 1, 252, 254, 255}) {
        SCOPED_TRACE(code);
        adapter->Forget();
        USB_PutC('Z');
        EXPECT_EQ(USB_PutCtrlAndFlush(code), 1);
        EXPECT_EQ(adapter->Wire(), (std::vector<uint8_t>{'Z', 0x9B, static_cast<uint8_t>(code)}));
        // The waiting 'Z' leaves in the same write, ahead of the code, so the order of data and
        // control codes is kept.
        EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{3}));
        EXPECT_EQ(adapter->Controls(), (std::vector<uint8_t>{static_cast<uint8_t>(code)}));
        EXPECT_EQ(adapter->Data(), (std::vector<uint8_t>{'Z'}));
    }
}

TEST_F(LinkOutput, OutputLeavesInWritesOf128Bytes) {
    auto adapter = OpenOne();
    std::vector<uint8_t> data = Counting(300, 1);
    // Without an escape byte in the data each byte takes one place on the wire: 300 is 128 + 128 +
    // 44. A doubled 0x9B would make the last write 45.
    std::replace(data.begin(), data.end(), uint8_t{0x9B}, uint8_t{0x9A});
    for (size_t i = 0; i < data.size(); ++i)
        USB_PutC(data[i]);
    EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{128, 128}));
    USB_PutCFlush();
    EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{128, 128, 44}));
    EXPECT_EQ(adapter->Data(), data);
    // An empty buffer writes nothing.
    EXPECT_EQ(USB_PutCFlush(), 1);
    EXPECT_EQ(adapter->Writes().size(), 3u);
}

TEST_F(LinkOutput, AnEscapePairSplitsAcrossAFullBuffer) {
    auto adapter = OpenOne();
    // 127 bytes leave room for just one more, so the first half of the pair fills the buffer and
    // goes out, and the second half waits for the flush.
    for (int i = 0; i < 127; ++i)
        USB_PutC('a');
    EXPECT_EQ(USB_PutC(0x9B), 1);
    ASSERT_EQ(adapter->Writes(), (std::vector<size_t>{128}));
    EXPECT_EQ(adapter->Wire().back(), 0x9B);
    USB_PutCFlush();
    EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{128, 1}));
    std::vector<uint8_t> expected(127, 'a');
    expected.push_back(0x9B);
    EXPECT_EQ(adapter->Data(), expected);
}

TEST_F(LinkOutput, AControlCodeSplitsAcrossAFullBuffer) {
    auto adapter = OpenOne();
    for (int i = 0; i < 127; ++i)
        USB_PutC('a');
    // The escape goes out as the 128th byte and the code follows alone in a write of 1. The
    // receiver has to remember the escape between the two writes.
    EXPECT_EQ(USB_PutCtrlAndFlush(1), 1);
    EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{128, 1}));
    EXPECT_EQ(adapter->Controls(), (std::vector<uint8_t>{1}));
    EXPECT_EQ(adapter->Data(), std::vector<uint8_t>(127, 'a'));
}

TEST_F(LinkOutput, PutSEndsTheLineAtTheCarriageReturn) {
    struct Case {
        const char* text;
        std::vector<uint8_t> wire;
    };
    // The carriage return itself is not sent: control code 1 takes its place and the text after it
    // is dropped. Text without one goes out whole with no end code. No flush is needed in either
    // case.
    const Case cases[] = {
        {"HI\rMORE", {'H', 'I', 0x9B, 0x01}},
        {"\r", {0x9B, 0x01}},
        {"NO END", {'N', 'O', ' ', 'E', 'N', 'D'}},
        {"\x9B\r", {0x9B, 0x9B, 0x9B, 0x01}},
    };
    auto adapter = OpenOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        adapter->Forget();
        EXPECT_EQ(USB_PutS(c.text), 1);
        EXPECT_EQ(adapter->Wire(), c.wire);
    }
}

TEST_F(LinkOutput, PutSWithNoAdapterOpenSendsNothing) {
    auto adapter = Plug("emu/a", 1);
    ASSERT_EQ(USB_InitDll(), 1);
    EXPECT_EQ(USB_PutS("HI\r"), 0);
    EXPECT_TRUE(adapter->Wire().empty());
}

TEST_F(LinkOutput, PutBufSendsItsCountWithoutFlushing) {
    auto adapter = OpenOne();
    // The data starts at 0x50, so the byte at index 75 is 0x9B. The 150 bytes asked for become 151
    // on the wire, of which 23 wait after the first write.
    std::vector<uint8_t> data = Counting(200, 0x50); // crosses 0x9B once
    int count = 150;
    EXPECT_EQ(USB_PutBuf(reinterpret_cast<const char*>(data.data()), &count), 1);
    EXPECT_EQ(count, 150);
    // 150 bytes and one doubled escape: one full write, the rest waits.
    EXPECT_EQ(adapter->Writes(), (std::vector<size_t>{128}));
    USB_PutCFlush();
    EXPECT_EQ(adapter->Data(), std::vector<uint8_t>(data.begin(), data.begin() + 150));
}

} // namespace
