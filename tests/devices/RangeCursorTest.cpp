// Misuse of the shared range cursors never stops the program: it is written to the event log
// and fails the call that misused the cursor, while the iteration holding it goes on.

#include "devices/DeviceChecksum.h"
#include "devices/MemoryMap.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "tests/devices/DeviceFakes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

const int kModel = 0, kOtherModel = 1; // identities of two iterating models
constexpr uint32_t S = 0x100, E = 0x8FF;

const std::string kAddressWentOn =
    "Device address ranges: an iteration went on after another one used the shared cursor\r\n";
const std::string kMaskWentOn =
    "Device mask ranges: an iteration went on after another one used the shared cursor\r\n";
const std::string kAddressNested =
    "Device address ranges: a complete iteration was started inside another one\r\n";
const std::string kMaskNested =
    "Device mask ranges: a complete iteration was started inside another one\r\n";

// Family 36 variant 1: five ranges in the device map and the buffer map, three mask ranges.
MapDevice Device36() { return {36, 1, S, E, 0x1234, 3}; }

// An image that runs `inner` once, from inside the first byte read.
class CReentrantImage : public CFakeImage {
public:
    CReentrantImage() : CFakeImage(0, 0x60000) {}
    uint8_t GetByte(uint32_t address, int* defined) override {
        if (auto run = std::exchange(inner, nullptr))
            run();
        return CFakeImage::GetByte(address, defined);
    }
    std::function<void()> inner;
};

class RangeCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        std::filesystem::remove(GetStateFolder() + "qel_log.txt");
        m_log = std::make_unique<CLog>();
        SetEventLog(m_log.get());
    }
    void TearDown() override { SetEventLog(nullptr); }

    // How often the event log holds this line.
    int Logged(const std::string& line) const {
        const std::string text = ReadFileText(m_log->GetPath());
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }
    int MisusesLogged() const {
        return Logged(kAddressWentOn) + Logged(kMaskWentOn) + Logged(kAddressNested) +
               Logged(kMaskNested);
    }

    CFakeOwner owner;
    std::unique_ptr<CLog> m_log;
};

TEST_F(RangeCursorTest, AreaSizeInsideAnIterationEndsThatIteration) {
    const MapDevice d = Device36();
    const int size = CMemoryMap::GetAreaSize(&kModel, d, &owner, MA_DEVICE);
    uint32_t start = 0, end = 0;
    int ranges = 0;
    for (int first = 1;
         CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, first); first = 0) {
        EXPECT_EQ(CMemoryMap::GetAreaSize(&kModel, d, &owner, MA_DEVICE), size);
        if (++ranges > 10)
            break;
    }
    // The loop saw its first range, then the failed step ended it.
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(start, S);
    EXPECT_EQ(end, E);
    EXPECT_EQ(Logged(kAddressWentOn), 1);
}

TEST_F(RangeCursorTest, InterleavedModelsFailTheOneThatLostTheCursor) {
    const MapDevice d = Device36();
    uint32_t start = 0, end = 0;
    ASSERT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, 1), 1);
    uint32_t otherStart = 0, otherEnd = 0;
    ASSERT_EQ(
        CMemoryMap::GetAddressRange(&kOtherModel, d, &owner, MA_BUFFER, otherStart, otherEnd, 1),
        1);
    EXPECT_EQ(MisusesLogged(), 0);
    // The first model lost the cursor: no range, its outputs untouched.
    start = end = 0xDEAD;
    EXPECT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, 0), 0);
    EXPECT_EQ(start, 0xDEADu);
    EXPECT_EQ(end, 0xDEADu);
    EXPECT_EQ(Logged(kAddressWentOn), 1);
    // The model holding the cursor goes on where it was.
    ASSERT_EQ(
        CMemoryMap::GetAddressRange(&kOtherModel, d, &owner, MA_BUFFER, otherStart, otherEnd, 0),
        1);
    EXPECT_EQ(otherStart, 0xF000u);
    EXPECT_EQ(otherEnd, 0xF7FFu);
}

TEST_F(RangeCursorTest, ChecksumInsideAMaskIterationEndsThatIteration) {
    const MapDevice d = Device36();
    CFakeImage image(0, 0x20000);
    MaskRange range;
    int ranges = 0;
    for (int first = 1; CDeviceChecksum::GetMaskRange(&kModel, d, &owner, range, first);
         first = 0) {
        CDeviceChecksum::SumMaskedRanges(&kModel, d, &owner, image);
        if (++ranges > 10)
            break;
    }
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(Logged(kMaskWentOn), 1);
}

TEST_F(RangeCursorTest, AScanInsideAScanIsRefused) {
    // A checksum run from inside another one yields 0 and leaves the outer one whole.
    const MapDevice d = Device36();
    CReentrantImage image;
    image.Set(S, {0x12, 0x34});
    const uint32_t sum = CDeviceChecksum::SumMaskedRanges(&kModel, d, &owner, image);
    uint32_t inner = 0xDEAD;
    image.inner = [&] { inner = CDeviceChecksum::SumMaskedRanges(&kModel, d, &owner, image); };
    EXPECT_EQ(CDeviceChecksum::SumMaskedRanges(&kModel, d, &owner, image), sum);
    EXPECT_EQ(inner, 0u);
    EXPECT_EQ(Logged(kMaskNested), 1);

    // An area size asked from inside another one, through the family-45 buffer scan.
    const MapDevice d45{45, 0, 0, 0xFFFF, 0x1234, 3};
    owner.image = &image;
    const int size = CMemoryMap::GetAreaSize(&kModel, d45, &owner, MA_VERIFY_PASS);
    int innerSize = -1;
    image.inner = [&] { innerSize = CMemoryMap::GetAreaSize(&kModel, d45, &owner, MA_DEVICE); };
    EXPECT_EQ(CMemoryMap::GetAreaSize(&kModel, d45, &owner, MA_VERIFY_PASS), size);
    EXPECT_EQ(innerSize, 0);
    EXPECT_EQ(Logged(kAddressNested), 1);
    EXPECT_EQ(MisusesLogged(), 2);
}

TEST_F(RangeCursorTest, RestartsAndSequentialIterationsAreFine) {
    const MapDevice d = Device36();
    uint32_t start, end;
    CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, 1);
    CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, 0);
    // Left early and restarted on another area.
    CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_BUFFER, start, end, 1);
    EXPECT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_BUFFER, start, end, 0), 1);
    CMemoryMap::GetAreaEnd(&kModel, d, &owner, MA_DEVICE);
    CMemoryMap::GetAreaSize(&kModel, d, &owner, MA_BUFFER);
    EXPECT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, MA_DEVICE, start, end, 1), 1);
    int kind = 0;
    CDeviceChecksum::GetFirstMaskKind(&kModel, d, &owner, kind);
    CFakeImage image(0, 0x20000);
    CDeviceChecksum::CalcCrc16(&kModel, d, &owner, image);
    MaskRange range;
    EXPECT_EQ(CDeviceChecksum::GetMaskRange(&kModel, d, &owner, range, 1), 1);
    EXPECT_EQ(CDeviceChecksum::GetMaskRange(&kModel, d, &owner, range, 0), 1);
    EXPECT_EQ(MisusesLogged(), 0);
}

} // namespace
