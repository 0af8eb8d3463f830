/*
 * Drives CXforms through a device model, against a database and libraries written into the test's
 * own folder. Select supplies the device with its start transform and parameters, so it comes
 * before the calls under test. RunSelector returns the model to those start values and runs the
 * transform's program, which may replace them; the map calls then use the resulting transform,
 * while the fuse checksum stays with the start one. The last tests reach the same data through the
 * free text function and the model's own area, mask and checksum methods.
 */
#include "devices/Xforms.h"
#include "buffer/ObjFile.h"
#include "devices/DeviceChecksum.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/TextMap.h"
#include "platform/FileUtil.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceFakes.h"
#include "tests/devices/XformTestFiles.h"

#include <fstream>

namespace {

using Lib = CTransformFileWriter;

constexpr uint32_t kVireoBit = 0x20000;

// Stands in for the dialog's owner so that a test can choose the operation a selector program
// sees, and change it between runs of the same model.
class CReportingOwner : public IDeviceTypeOwner {
public:
    int GetReportOperation() const override { return operation; }
    int operation = 0;
};

// A model of the Vireo family whose database holds the given records.
class XformsTest : public XformFilesTest {
protected:
    void SetUp() override {
        XformFilesTest::SetUp();
        model.SetModel(MODEL_VIREO);
        model.SetFamily(FAMILY_VIREO);
        xforms.SetOwner(&model, CXforms::XFORMS_VIREO);
    }
    // The source is global and may hold a lambda that refers to a test's local buffer, so it must
    // be cleared before another test could call it.
    void TearDown() override { SetXformActiveObjectSource({}); }

    void WriteDatabase(const std::vector<DeviceRecord>& records) {
        std::ofstream out(Path("QED.BIN"), std::ios::binary);
        // One buffer serves the header and the records, as both take kSize bytes; the first record
        // therefore starts at offset kSize. The stream closes on return, so the file is complete
        // before the model reads it.
        uint8_t bytes[DeviceRecord::kSize];
        EncodeDatabaseHeader(bytes);
        out.write(reinterpret_cast<char*>(bytes), sizeof bytes);
        for (const DeviceRecord& r : records) {
            r.Encode(bytes);
            out.write(reinterpret_cast<char*>(bytes), sizeof bytes);
        }
    }
    static DeviceRecord Record(uint16_t code, uint8_t transform, uint32_t size = 0x100) {
        DeviceRecord r;
        r.DeviceCode = code;
        r.ModelSupport = kVireoBit;
        r.TransformNumber = transform;
        r.Size = size;
        // Start values for parameters A and B. They differ and are not 0, so a test can tell an
        // untouched parameter from a cleared or swapped one.
        r.SelectorParamA = 0xA0;
        r.SelectorParamB = 0xB0;
        r.SetName("TEST");
        return r;
    }
    void Select(const DeviceRecord& r) {
        // The file is rewritten with this one record, so a device selected earlier is no longer in
        // the database.
        WriteDatabase({r});
        ASSERT_EQ(model.SelectByCode(r.DeviceCode, 0), 1);
    }

    CReportingOwner owner;
    CDeviceTypeDlg model{&owner};
    CXforms xforms;
};

// A gather map whose destination byte 0 is the inverse of source byte 0.
std::vector<uint8_t> InvertingGather() {
    std::vector<XformDescriptor> d;
    // One descriptor for each destination bit, highest first, so bit 7 becomes 0x8007. The 0x8000
    // flag asks for the inverted source bit.
    for (int bit = 7; bit >= 0; --bit)
        d.push_back({static_cast<uint16_t>(0x8000 | bit), 0});
    return Lib::MapBody(2, 1, d);
}

// A scatter map that moves source byte 0 to destination byte 1, optionally inverted.
std::vector<uint8_t> MovingScatter(bool invert) {
    std::vector<XformDescriptor> d;
    // Here the position stands for the source bit and the number for its destination: source bit 7
    // goes to 8 + 7 = 15, the top of byte 1. A scatter map marks inversion with 0x4000, not with
    // the gather map's 0x8000.
    for (int bit = 7; bit >= 0; --bit)
        d.push_back({static_cast<uint16_t>((invert ? 0x4000 : 0) | (8 + bit)), 0});
    return Lib::MapBody(2, 1, d);
}

TEST_F(XformsTest, SelectorWithoutTransformOnlySetsTheStartValues) {
    Select(Record(0x1001, 0));
    // Plays the leftovers of an earlier run: RunSelector must bring the actual transform back to 0
    // and clear the misc values checked below, although there is no program to run.
    model.SetTransformNo(7);
    for (int i = 0; i < 5; ++i)
        model.SetMiscValue(i, 9);
    EXPECT_EQ(xforms.RunSelector(), 1);
    EXPECT_EQ(model.GetActualTransform(), 0);
    EXPECT_EQ(model.GetSelectorParamA(), 0xA0u);
    EXPECT_EQ(model.GetTransferLength(), 0xB0u);
    EXPECT_EQ(model.GetParam(0), 0);
    EXPECT_EQ(model.GetParam(3), 0);
    EXPECT_EQ(model.GetParam(4), 9); // misc value 4 is not reset
    EXPECT_TRUE(ui.boxes.empty());   // no library needed
}

TEST_F(XformsTest, SelectorChoosesTheMapsOfTheOperation) {
    Select(Record(0x1002, 3));
    // In the misc operand the upper half is the index and the lower half the value, so 0x0002'0005
    // sets value 2 to 5. Transform 3's own gather map holds no bytes and lets the source through;
    // transform 4's inverts it.
    WriteLibrary({{3,
                   {{XF_SELECTOR, Lib::SelectorBody({{SEL_IF_PROG_VERIFY, 0},
                                                     {SEL_SET_TRANSFORM, 4},
                                                     {SEL_SET_PARAM_B, 0x1234},
                                                     {SEL_SET_MISC, 0x0002'0005},
                                                     {SEL_ENDIF, 0},
                                                     {SEL_END, 0}})},
                    {XF_GATHER, Lib::MapBody(2, 0, {})}}},
                  {4, {{XF_GATHER, InvertingGather()}}}},
                 4);
    const uint8_t src[2] = {0x0F, 0x00};
    uint8_t dst[2] = {};
    struct Case {
        int operation;
        uint16_t transform;
        uint32_t transfer;
        uint16_t misc2;
        uint8_t gathered;
    };
    // Operation 7 does not meet the condition and sits between two that do, which shows that each
    // run starts again from transform 3, length 0xB0 and misc 0. Its 0x0F comes through unchanged,
    // where transform 4 gives 0xF0.
    const Case cases[] = {{1, 4, 0x1234, 5, 0xF0}, {7, 3, 0xB0, 0, 0x0F}, {2, 4, 0x1234, 5, 0xF0}};
    for (const Case& c : cases) {
        owner.operation = c.operation;
        EXPECT_EQ(xforms.RunSelector(), 1);
        EXPECT_EQ(model.GetActualTransform(), c.transform);
        EXPECT_EQ(model.GetTransferLength(), c.transfer);
        EXPECT_EQ(model.GetParam(2), c.misc2);
        EXPECT_EQ(xforms.GatherMap(src, dst, 2), 1);
        EXPECT_EQ(dst[0], c.gathered) << c.operation;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(XformsTest, SelectorSeesTheActiveObjectWindow) {
    Select(Record(0x1003, 2));
    WriteLibrary({{2,
                   {{XF_SELECTOR, Lib::SelectorBody({{SEL_IF_SIZE, 0x800},
                                                     {SEL_SET_PARAM_A, 1},
                                                     {SEL_ENDIF, 0},
                                                     {SEL_IF_BIT, 0x11},
                                                     {SEL_SET_MISC, 0x0001'0001},
                                                     {SEL_ENDIF, 0},
                                                     {SEL_END, 0}})}}}},
                 2);
    CObjFile buffer;
    ASSERT_TRUE(buffer.AllocWindow(FORMAT_BINARY, false, 0));
    uint8_t* data = nullptr;
    ASSERT_TRUE(buffer.GetWindow(&data, nullptr));
    // 0x11 is 17, which is bit 1 of byte 2, hence the value 0x02.
    data[2] = 0x02; // bit 0x11
    // The end is inclusive: 0 to 0x7FF is the 0x800 bytes that the size test asks for.
    buffer.SetRange(0, 0x7FF);
    SetXformActiveObjectSource([&] { return &buffer; });
    EXPECT_EQ(xforms.RunSelector(), 1);
    EXPECT_EQ(model.GetSelectorParamA(), 1u);
    EXPECT_EQ(model.GetParam(1), 1);
    // Without a window: the size compares with 0 and the bit test is an invalid token that
    // does not hold.
    SetXformActiveObjectSource([] { return nullptr; });
    EXPECT_EQ(xforms.RunSelector(), 1);
    EXPECT_EQ(model.GetSelectorParamA(), 0xA0u);
    EXPECT_EQ(model.GetParam(1), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    // Statements count from 1, and the bit test is the fourth. The size test before it adds no
    // message, and the run still returned 1.
    EXPECT_EQ(ui.Errors()[0], "Transform: Invalid token\nplease contact KVX - line 4");
}

TEST_F(XformsTest, ReadWithNoFileOpenTakesTheTransformForOtherFiles) {
    Select(Record(0x1006, 2));
    WriteLibrary({{2,
                   {{XF_SELECTOR, Lib::SelectorBody({{SEL_IF_FORMAT, 2},
                                                     {SEL_SET_TRANSFORM, 8},
                                                     {SEL_ELSE, 0},
                                                     {SEL_SET_TRANSFORM, 9},
                                                     {SEL_ENDIF, 0},
                                                     {SEL_END, 0}})}}}},
                 2);
    owner.operation = 7;
    SetXformActiveObjectSource([] { return nullptr; });
    EXPECT_EQ(xforms.RunSelector(), 1);
    // A format test without a file does not hold, so the ELSE branch sets 9; the message does not
    // stop the run.
    EXPECT_EQ(model.GetActualTransform(), 9);
    EXPECT_EQ(ui.Errors(),
              std::vector<std::string>{"Transform: Invalid token\nplease contact KVX - line 1"});
}

TEST_F(XformsTest, SelectorFailuresAndMissingPrograms) {
    Select(Record(0x1004, 5));
    // No library at all.
    EXPECT_EQ(xforms.RunSelector(), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0], "Can't open file: " + Path(kTransformLibraryFile) + " (" +
                                  FileErrorText(ENOENT) + ")");
    // An entry without a program: go ahead with the start values.
    ui.boxes.clear();
    WriteLibrary({{5, {{XF_GATHER, Lib::MapBody(2, 0, {})}}}}, 5);
    // An entry with no selector is a normal case, unlike a library that cannot be opened, which
    // gives 0.
    EXPECT_EQ(xforms.RunSelector(), 1);
    EXPECT_EQ(model.GetActualTransform(), 5);
    EXPECT_TRUE(ui.boxes.empty());
    // A stop keeps what ran before it.
    WriteLibrary({{5,
                   {{XF_SELECTOR,
                     Lib::SelectorBody({{SEL_SET_TRANSFORM, 9}, {SEL_FAIL, 1}, {SEL_END, 0}})}}}},
                 5);
    EXPECT_EQ(xforms.RunSelector(), 0);
    // The stop undoes nothing: 9 was set by the statement before it, so after a result of 0 the
    // model may hold a changed transform.
    EXPECT_EQ(model.GetActualTransform(), 9);
    EXPECT_EQ(ui.Errors(),
              std::vector<std::string>{"Device cannot be programmed using JTAG interface"});
}

TEST_F(XformsTest, BitMapsOfTheActualTransform) {
    Select(Record(0x1005, 6));
    WriteLibrary({{6, {{XF_SCATTER, MovingScatter(false)}}},
                  {7, {{XF_SCATTER, MovingScatter(false)}, {XF_SCATTER_ALT, MovingScatter(true)}}}},
                 7);
    const uint8_t src[2] = {0x5A, 0x00};
    uint8_t dst[2] = {};
    // Transform 0 copies.
    model.SetTransformNo(0);
    EXPECT_EQ(xforms.ScatterMap(src, dst, 2), 1);
    EXPECT_EQ(dst[0], 0x5A);
    // Without a type-6 map the type-2 map serves.
    model.SetTransformNo(6);
    EXPECT_EQ(xforms.ScatterMapType6(src, dst, 2), 1);
    EXPECT_EQ(dst[1], 0x5A);
    model.SetTransformNo(7);
    EXPECT_EQ(xforms.ScatterMapType6(src, dst, 2), 1);
    // 0xA5 is 0x5A inverted, so the type-6 map was used. The plain call that follows gives 0x5A,
    // as it takes the other map of the same transform.
    EXPECT_EQ(dst[1], 0xA5);
    EXPECT_EQ(xforms.ScatterMap(src, dst, 2), 1);
    EXPECT_EQ(dst[1], 0x5A);
    EXPECT_TRUE(ui.boxes.empty());
    // A missing map is an incorrect library.
    EXPECT_EQ(xforms.GatherMap(src, dst, 2), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
}

TEST_F(XformsTest, EMapGatherSetsTheMappedFuseCount) {
    Select(Record(0x1006, 0, 0x1234));
    // 8 * 100 descriptors describe 100 bytes and give the count of 800. 0xFFFE yields 0 even
    // though the source bits are all 1, and the 0x11 fill shows that the byte was really written.
    std::vector<XformDescriptor> d(8 * 100, {0xFFFE, 0});
    WriteEMaps({{2, {{XF_E_GATHER, Lib::MapBody(2, 100, d)}}}, {3, {}}}, 3);
    std::vector<uint8_t> src(kXformBufferSize, 0xFF), dst(kXformBufferSize, 0x11);
    EXPECT_EQ(xforms.GatherEMap(src.data(), dst.data(), kXformBufferSize, 2), 1);
    EXPECT_EQ(model.GetMappedFuseCount(), 800u);
    EXPECT_EQ(dst[0], 0x00);
    // Number 0 copies the whole buffer and sets the count back from 800 to the device's own size.
    EXPECT_EQ(xforms.GatherEMap(src.data(), dst.data(), kXformBufferSize, 0), 1);
    EXPECT_EQ(model.GetMappedFuseCount(), 0x1234u);
    EXPECT_EQ(dst, src);
    // An entry without the map: message 408, and the count stays the device's size.
    EXPECT_EQ(xforms.GatherEMap(src.data(), dst.data(), kXformBufferSize, 3), 0);
    EXPECT_EQ(model.GetMappedFuseCount(), 0x1234u);
    EXPECT_EQ(ui.Errors().size(), 1u);
}

TEST_F(XformsTest, FuseChecksumOfTheStartTransform) {
    Select(Record(0x1007, 8));
    // The recipes start from different values, so the result tells which one ran: 0x1234 + 0x80 +
    // 0x01 = 0x12B5, while transform 9 would start from 0x55AA.
    WriteLibrary({{8, {{XF_CHECKSUM, Lib::RecipeBody(0x1234, {{1, 2, 0x00FF}})}}},
                  {9, {{XF_CHECKSUM, Lib::RecipeBody(0x55AA, {{1, 1, 0xFF}})}}}},
                 9);
    std::vector<uint8_t> data(20, 0);
    data[18] = 0x80;
    data[19] = 0x01;
    model.SetTransformNo(9); // the recipe follows the start number, not the actual one
    uint16_t sum = 0;
    EXPECT_EQ(xforms.CalcChecksum(data.data(), data.size(), sum), 1);
    EXPECT_EQ(sum, 0x12B5);
    uint32_t init = 0;
    EXPECT_EQ(xforms.GetChecksumInit(init), 1); // the actual number's recipe
    EXPECT_EQ(init, 0x55AAu);

    Select(Record(0x1008, 0));
    // Start transform 0 has no recipe. Where the map calls copy for 0, the checksum fails and
    // shows a message.
    EXPECT_EQ(xforms.CalcChecksum(data.data(), data.size(), sum), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
}

TEST_F(XformsTest, TextExtractionAsksTheModelOfTheFamilyInForce) {
    DeviceRecord r = Record(0x1009, 4, 16);
    Select(r);
    std::vector<XformDescriptor> d;
    for (int bit = 7; bit >= 0; --bit)
        d.push_back({static_cast<uint16_t>(bit), 0});
    WriteLibrary({{4, {{XF_TEXT, Lib::MapBody(2, 1, d)}}}}, 4);
    const uint8_t fuses[2] = {'K', 0};
    struct Case {
        int family;
        int result;
        const char* text;
    };
    // Just a Vireo model is set up here. With another family in force the call gives 0 and must
    // leave the caller's text alone, which the fresh "old" in each round shows.
    const Case cases[] = {{FAMILY_VIREO, 1, "K"},
                          {FAMILY_GARNET, 0, "old"},
                          {FAMILY_PELICAN, 0, "old"},
                          {FAMILY_NONE, 0, "old"}};
    for (const Case& c : cases) {
        Shell().family = c.family;
        char header[CObjFile::kHeaderSize] = "old";
        EXPECT_EQ(XformExtractBytes(fuses, 2, 16, header, sizeof header), c.result) << c.family;
        EXPECT_STREQ(header, c.text) << c.family;
    }
    Shell().family = FAMILY_NONE;
}

TEST_F(XformsTest, ModelMapsAndChecksumsOverTheObjectBuffer) {
    DeviceRecord r = Record(0x100A, 0, 3);
    r.Family = 31;
    r.Variant = 5;
    Select(r);
    EXPECT_EQ(model.GetAreaEnd(MA_BUFFER), 0x207FFu);
    EXPECT_EQ(model.GetAreaSize(MA_DEVICE), 3 + 3 + 0x800);
    // The size counts 3 + 3 + 0x800, but the first range ends at 5: it covers the two parts of 3,
    // numbered 0 to 5 with the end included.
    uint32_t start = 0, end = 0;
    ASSERT_EQ(model.GetAddressRange(MA_DEVICE, start, end, 1), 1);
    EXPECT_EQ(end, 5u);

    Select(Record(0x100B, 0, 3));
    CObjFile buffer;
    ASSERT_TRUE(buffer.AllocWindow(FORMAT_BINARY, false, 0));
    uint8_t* data = nullptr;
    ASSERT_TRUE(buffer.GetWindow(&data, nullptr));
    data[0] = 'a';
    data[1] = 'b';
    data[2] = 'c';
    int method = -1;
    // The characters are 0x61 + 0x62 + 0x63 = 0x126. method began as -1, so the call must have set
    // it.
    EXPECT_EQ(model.CalcChecksum(buffer, method), 0x126u);
    EXPECT_EQ(method, CSM_MASKED_SUM);
    EXPECT_EQ(model.CalcSignature32(buffer), 0x0007E01Du);
    int kind = 0;
    // The result of 0 does not mean that kind was left unset: it holds 1 all the same.
    EXPECT_EQ(model.GetFirstMaskKind(kind), 0);
    EXPECT_EQ(kind, 1);

    // The mask iteration of a device-defined layout, through the model.
    DeviceRecord pic = Record(0x100C, 0, 0x10);
    pic.Family = 8;
    pic.Variant = 0;
    Select(pic);
    uint8_t flag = 9;
    uint32_t mask = 0, add = 0;
    start = end = 0;
    // A last argument of 1 begins the iteration and 0 moves it on, so the order of these three
    // calls matters. The first range is the device's own 0x10 units, ending at 0xF.
    ASSERT_EQ(model.GetMaskRange(flag, kind, mask, add, start, end, 1), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(end, 0xFu);
    ASSERT_EQ(model.GetMaskRange(flag, kind, mask, add, start, end, 0), 1);
    EXPECT_EQ(start, 0x1FFEu);
    EXPECT_EQ(mask, 0x000Fu);
    EXPECT_EQ(add, 0x0FF0u);
    // At the end the result is 0 and add is cleared, but start still holds the previous range, so
    // a caller has to test the result before using the outputs.
    EXPECT_EQ(model.GetMaskRange(flag, kind, mask, add, start, end, 0), 0);
    EXPECT_EQ(add, 0u);
    EXPECT_EQ(start, 0x1FFEu); // the range outputs stay as they were
    EXPECT_EQ(model.GetChecksumMethod(), CSM_MASKED_SUM);
}

} // namespace
