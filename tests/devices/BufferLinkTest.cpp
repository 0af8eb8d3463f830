// The object buffer asks the selected device of the connected family, through the model.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileTypes.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/CurrentDevice.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up a database with two devices that differ in fill value and width, a dialog connected as
// the model's device source, and a buffer whose reader takes its fill value from the device. The
// tests change the selection or the family and watch what the buffer and the device interface
// answer.
class BufferLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        // The shell state is global, so it is reset before and after each test to keep one test's
        // family and model out of the next.
        Shell() = CShellState{};
        ConnectModel(dlg, MODEL_VIREO);
        DeviceRecord pic = MakeRecord(0x6084, 0x20000, "PIC16F84A");
        pic.DataBits = 16;
        // Mask code 3 leads to the fill value 0x3FFF checked below, and code 0 of the second
        // record to 0x0000. Both differ from the 0xFFFF used without a device.
        pic.DataMaskCode = 3;
        pic.FileKind = 0x02;
        DeviceRecord gal = MakeRecord(0x8016, 0x20000, "GAL16V8");
        gal.FileKind = 0x0C;
        gal.DataMaskCode = 0;
        data.WriteDatabase({pic, gal});
        buffer = std::make_unique<CObjFile>();
        buffer->AttachReader(std::make_unique<CObjFileRead>(buffer.get(), nullptr));
        buffer->GetReader()->SetFillMode(FILL_AS_DEVICE);
    }
    void TearDown() override {
        buffer.reset();
        Shell() = CShellState{};
    }

    CRecordingUi ui;
    CScopedDataFolder data{"link"};
    CDeviceTypeDlg dlg;
    std::unique_ptr<CObjFile> buffer;
};

TEST_F(BufferLinkTest, FillAsDeviceAndWidthComeFromTheSelectedDevice) {
    buffer->SetDataWidth(WIDTH_WORD);
    EXPECT_EQ(buffer->GetReader()->GetFillValue(), 0xFFFF) << "no device selected";
    ICurrentDevice* device = GetCurrentDevice();
    ASSERT_EQ(device, &dlg);
    // The dialog already counts as the current device before anything is selected, so a non-null
    // pointer does not mean that a device is chosen; the width code 0 shows that.
    EXPECT_EQ(device->GetWidthCode(), 0);

    ASSERT_EQ(dlg.SelectByCode(0x6084, 0), 1);
    // The reader was attached before the selection was made, so the fill value has to be looked up
    // when it is asked for.
    EXPECT_EQ(buffer->GetReader()->GetFillValue(), 0x3FFF);
    EXPECT_EQ(device->GetWidthCode(), WIDTH_WORD);
    EXPECT_EQ(device->GetFileKind(), 3);
    EXPECT_EQ(device->GetDefaultFormat(), 6);

    ASSERT_EQ(dlg.SelectByCode(0x8016, 0), 1);
    buffer->SetDataWidth(WIDTH_BYTE);
    EXPECT_EQ(buffer->GetReader()->GetFillValue(), 0x0000);
    EXPECT_EQ(device->GetWidthCode(), WIDTH_BYTE);
    EXPECT_EQ(device->GetFileKind(), 19);

    dlg.SelectByCode(0, 0);
    // The buffer is still byte wide here, yet the fallback is the full 0xFFFF.
    EXPECT_EQ(buffer->GetReader()->GetFillValue(), 0xFFFF) << "the device was dropped";
}

TEST_F(BufferLinkTest, AnotherFamilysDeviceDoesNotCount) {
    ASSERT_EQ(dlg.SelectByCode(0x8016, 0), 1);
    // The selection itself stays in the dialog; only the shell's family changes, and that alone
    // hides the device.
    Shell().family = FAMILY_HALCYON;
    EXPECT_EQ(GetCurrentDevice(), nullptr);
    EXPECT_EQ(buffer->GetReader()->GetFillValue(), 0xFFFF);
}

} // namespace
