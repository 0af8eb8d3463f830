// The special bytes a Vireo's data dialog keeps in the target object window: written as defined
// bytes, and a write the window cannot keep stops there and says so.

#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "platform/StringTable.h"
#include "specials/ControllerSpecialBytes.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ObjFileSpecialBytes, AWriteTheWindowCannotKeepStopsThereAndSaysWhere) {
    CRecordingUi ui;
    NewPreset() = {true, 0x30000, 4};
    CObjDoc doc;
    doc.OnNewDocument();
    NewPreset() = {};
    CObjFile& file = doc.GetObjFile();
    CObjFileSpecialBytes bytes(file);
    const uint8_t values[] = {0x12, 0x34};
    ASSERT_TRUE(bytes.Write(0x10, values, 2));
    uint8_t back[2] = {};
    ASSERT_TRUE(bytes.Read(0x10, back, 2));
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0x34);
    // Page 0 holds what was written and finds a folder where its page file goes.
    const std::string page0 = file.GetSwapFilePath(0);
    std::filesystem::create_directory(page0);
    EXPECT_FALSE(bytes.Write(0x2FFF0, values, 2));
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{NotKeptText(
                               "Writing the special settings", 0x2FFF0,
                               LoadString(IDS_PAGE_FILE_WRITE_FAILED) + page0 + " (Is a folder)")});
    EXPECT_EQ(file.GetByte(0x10), 0x12);
    std::filesystem::remove(page0);
    EXPECT_TRUE(bytes.Write(0x2FFF0, values, 2));
    EXPECT_EQ(file.GetByte(0x2FFF1), 0x34);
    doc.OnCloseDocument();
}

} // namespace
