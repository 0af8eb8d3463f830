// The transform files built with the program, used through the sample database's devices.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/TextMap.h"
#include "devices/XformTypes.h"
#include "devices/Xforms.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The model asks this owner which operation is running, so a test chooses one by assigning the
// field before it calls RunSelector.
class COperationOwner : public IDeviceTypeOwner {
public:
    int GetReportOperation() const override { return operation; }
    int operation = 0;
};

// Joins a device model to the transform runner over the built data folder. A test selects a device
// by code, sets an operation, runs the selector and then moves fuse data through the maps, in that
// order.
class SampleTransformsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell state is shared by the whole process, so it goes back to its defaults before
        // the family is set, and again in TearDown. Otherwise a test would depend on the one run
        // before it.
        Shell() = CShellState{};
        Shell().family = FAMILY_VIREO;
        model.SetModel(MODEL_VIREO);
        model.SetFamily(FAMILY_VIREO);
        xforms.SetOwner(&model, CXforms::XFORMS_VIREO);
    }
    void TearDown() override {
        // A test may install a source that refers to its own local buffer. That buffer is gone by
        // now, so the source must go too, before anything can call it.
        SetXformActiveObjectSource({});
        Shell() = CShellState{};
    }

    // A fuse image of `fuses` random bits in a working buffer.
    std::vector<uint8_t> RandomFuses(uint32_t fuses) {
        // The image fills the whole working buffer and stays zero past the last fuse. A round trip
        // compared with it therefore also checks that no stray bits appear beyond the fuses.
        std::vector<uint8_t> image(kXformBufferSize, 0);
        // Seeding with the fuse count makes each size give the same bits on every run, so a
        // failure can be repeated.
        std::mt19937 random(fuses);
        // Fuses are packed lowest bit first: fuse 10 lands in byte 1 under mask 0x04.
        for (uint32_t i = 0; i < fuses; ++i)
            if (random() & 1)
                image[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        return image;
    }
    static bool Bit(const std::vector<uint8_t>& data, uint32_t n) {
        return (data[n / 8] >> (n % 8) & 1) != 0;
    }

    CScopedDataDir data{BuiltDataFolder()};
    CRecordingUi ui;
    COperationOwner owner;
    // Members are built in declaration order and destroyed in reverse, so the owner exists before
    // the model takes its address and outlives it. Keep the owner above the model.
    CDeviceTypeDlg model{&owner};
    CXforms xforms;
};

TEST_F(SampleTransformsTest, Gal16v8FusesGoToTheDeviceAndBack) {
    ASSERT_EQ(model.SelectByCode(0x8016, 0), 1);
    owner.operation = 1;
    ASSERT_EQ(xforms.RunSelector(), 1);
    EXPECT_EQ(model.GetActualTransform(), 1);
    // 2194 fuses fill 274 bytes and two bits more, hence 275.
    EXPECT_EQ(model.GetTransferLength(), 275u);

    std::vector<uint8_t> fuses = RandomFuses(2194), device(kXformBufferSize),
                         back(kXformBufferSize);
    ASSERT_EQ(xforms.GatherMap(fuses.data(), device.data(), kXformBufferSize), 1);
    // Input 0 of product term 1 (fuse 32) is device bit 1, as the cell reads; the signature
    // starts at device bit 2048.
    EXPECT_EQ(Bit(device, 1), Bit(fuses, 32));
    EXPECT_EQ(Bit(device, 2048), Bit(fuses, 2056));
    ASSERT_EQ(xforms.ScatterMap(device.data(), back.data(), kXformBufferSize), 1);
    // Equality over the whole buffer shows that the two directions of the map undo each other and
    // that the padding stays zero.
    EXPECT_EQ(back, fuses);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SampleTransformsTest, Gal16v8SignatureBecomesTheHeaderText) {
    ASSERT_EQ(model.SelectByCode(0x8016, 0), 1);
    std::vector<uint8_t> fuses(275, 0);
    const char* signature = "QEL-TEST";
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t b = 0; b < 8; ++b)
            if (signature[c] >> (7 - b) & 1) {
                // Characters are stored highest bit first from fuse 2056. For 'Q' (0x51), b = 1
                // tests bit 6, which is set, so fuse 2057 is set: byte 257, mask 0x02.
                uint32_t n = 2056 + 8 * c + b;
                fuses[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
            }
    char header[CObjFile::kHeaderSize] = "";
    EXPECT_EQ(XformExtractBytes(fuses.data(), fuses.size(), 2194, header, sizeof header), 1);
    EXPECT_STREQ(header, signature);
    // A JEDEC map of another fuse count is not this device's: nothing is gathered.
    char other[CObjFile::kHeaderSize] = "kept";
    EXPECT_EQ(XformExtractBytes(fuses.data(), fuses.size(), 5892, other, sizeof other), 0);
    EXPECT_STREQ(other, "kept");
}

TEST_F(SampleTransformsTest, Gal22v10PassesItsEMapAndMap) {
    ASSERT_EQ(model.SelectByCode(0x8022, 0), 1);
    const DeviceInfo& info = model.GetDeviceInfo();
    ASSERT_EQ(info.EMapNumber, 1);
    ASSERT_EQ(xforms.RunSelector(), 1);
    std::vector<uint8_t> fuses = RandomFuses(5892), mid(kXformBufferSize), device(kXformBufferSize);
    // This device needs two steps. Towards the device the E map runs first and the map second; the
    // way back has to take them in the opposite order.
    ASSERT_EQ(xforms.GatherEMap(fuses.data(), mid.data(), kXformBufferSize, info.EMapNumber), 1);
    // Four more than the 5892 fuses, which makes exactly 737 whole bytes.
    EXPECT_EQ(model.GetMappedFuseCount(), 5896u);
    EXPECT_EQ(Bit(mid, 5808), Bit(fuses, 5808)); // the macrocell bits as they are
    ASSERT_EQ(xforms.GatherMap(mid.data(), device.data(), kXformBufferSize), 1);
    std::vector<uint8_t> back1(kXformBufferSize), back2(kXformBufferSize);
    ASSERT_EQ(xforms.ScatterMap(device.data(), back1.data(), kXformBufferSize), 1);
    ASSERT_EQ(xforms.ScatterEMap(back1.data(), back2.data(), kXformBufferSize, info.EMapNumber), 1);
    EXPECT_EQ(back2, fuses);
    EXPECT_TRUE(ui.boxes.empty());
}

// An erased GAL reads all ones: through its maps that is a JEDEC map with every fuse set, the
// blank of a device whose data mask is 0xFF.
TEST_F(SampleTransformsTest, AnErasedGalIsAMapOfSetFuses) {
    for (uint16_t code : {0x8016, 0x8022}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(model.SelectByCode(code, 0), 1);
        owner.operation = 5;
        ASSERT_EQ(xforms.RunSelector(), 1);
        const DeviceInfo& info = model.GetDeviceInfo();
        std::vector<uint8_t> erased(kXformBufferSize, 0), mid(kXformBufferSize),
            fuses(kXformBufferSize);
        // The transfer length is read only after RunSelector, because a selector may change it.
        // Bytes beyond it stay zero, as they are no part of the device.
        std::fill_n(erased.begin(), model.GetTransferLength(), 0xFF);
        ASSERT_EQ(xforms.ScatterMap(erased.data(), mid.data(), kXformBufferSize), 1);
        ASSERT_EQ(xforms.ScatterEMap(mid.data(), fuses.data(), kXformBufferSize, info.EMapNumber),
                  1);
        EXPECT_EQ(model.GetDataMask() & 0xFF, 0xFF);
        // Only the device's own fuses are checked; bits past Size are padding and need not be set.
        for (uint32_t n = 0; n < info.Size; ++n)
            ASSERT_TRUE(Bit(fuses, n)) << n;
    }
}

TEST_F(SampleTransformsTest, Epm7032SelectorChecksTheFileBeforeProgramming) {
    ASSERT_EQ(model.SelectByCode(0x8732, 0), 1) << model.GetDeviceInfo().Name;
    CObjFile buffer;
    ASSERT_TRUE(buffer.AllocWindow(FORMAT_BINARY, false, 0));
    auto reader = std::make_unique<CObjFileRead>(&buffer, nullptr);
    // The buffer takes ownership of the reader below, so a plain pointer is kept to change the
    // format between cases.
    CObjFileRead* r = reader.get();
    buffer.AttachReader(std::move(reader));
    SetXformActiveObjectSource([&] { return &buffer; });
    struct Case {
        int operation;
        int format;
        int result;
        uint32_t transfer;
        size_t messages;
    };
    // 1472 bytes are the 11776 fuses of this device. The third case follows one that set 1472 yet
    // expects the device's own SelectorParamB, so a refused run must not keep the length of an
    // earlier run. The last case has the same unsuitable format but passes, because operation 7
    // does not depend on the file.
    const Case cases[] = {
        {1, FORMAT_POF_17, 1, 1472, 0},
        {2, FORMAT_POF_17, 1, 1472, 0},
        {1, FORMAT_POF_7, 0, model.GetDeviceInfo().SelectorParamB, 1},
        {7, FORMAT_POF_7, 1, model.GetDeviceInfo().SelectorParamB, 0},
    };
    for (const Case& c : cases) {
        owner.operation = c.operation;
        r->SetFormatVariant(c.format);
        ui.boxes.clear();
        EXPECT_EQ(xforms.RunSelector(), c.result) << c.operation << ' ' << c.format;
        EXPECT_EQ(model.GetTransferLength(), c.transfer) << c.operation << ' ' << c.format;
        ASSERT_EQ(ui.Errors().size(), c.messages);
        // The transform number is compared only for runs that succeed; a refused run promises
        // nothing about it.
        if (c.messages)
            EXPECT_EQ(ui.Errors()[0], "File invalid for this device type");
        else
            EXPECT_EQ(model.GetActualTransform(), 4);
    }
}

TEST_F(SampleTransformsTest, Epm7032RowMapAndFuseChecksum) {
    ASSERT_EQ(model.SelectByCode(0x8732, 0), 1);
    owner.operation = 7;
    ASSERT_EQ(xforms.RunSelector(), 1);
    std::vector<uint8_t> fuses = RandomFuses(11776), device(kXformBufferSize),
                         back(kXformBufferSize);
    ASSERT_EQ(xforms.GatherMap(fuses.data(), device.data(), kXformBufferSize), 1);
    EXPECT_EQ(Bit(device, 1), Bit(fuses, 736)); // the second block's first fuse
    ASSERT_EQ(xforms.ScatterMap(device.data(), back.data(), kXformBufferSize), 1);
    EXPECT_EQ(back, fuses);

    // 18 leading bytes come before 92 * 16 = 1472 data bytes.
    std::vector<uint8_t> packet(18 + 92 * 16, 0x03);
    packet[18] = 0xFF; // signed: 0xFFFF, masked to 0xFF
    uint16_t sum = 0;
    ASSERT_EQ(xforms.CalcChecksum(packet.data(), packet.size(), sum), 1);
    // 255 + 3 * 1471 = 4668. The leading bytes also hold 0x03 and would add 54 if they were
    // counted.
    EXPECT_EQ(sum, 0xFF + 3 * (92 * 16 - 1));
    std::string text = "x";
    // The fuses are random, so only the length of the text can be foreseen: eight characters in
    // place of the old "x".
    EXPECT_EQ(XformExtractText(fuses.data(), fuses.size(), 11776, text), 1);
    EXPECT_EQ(text.size(), 8u);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
