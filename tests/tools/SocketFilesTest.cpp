// A socket's device loaded from and saved to object files through Qel's own document.

#include "tools/qel-emulator/SocketFiles.h"
#include "controllers/ControllerMessages.h"
#include "emulator/EmulatedChip.h"
#include "platform/StringTable.h"
#include "tests/formats/FormatTestSupport.h"

#include <cstring>

namespace {

class SocketFiles : public FormatTest {};

TEST_F(SocketFiles, AnyFormatLoadsItsDefinedBytesAtTheirAddresses) {
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"device.hex", IntelRecord(0, 0x10, {1, 2}) + IntelRecord(0, 0x20, {3}) + kIntelEnd},
        {"device.s", SRecord(1, 0x10, {1, 2}) + SRecord(1, 0x20, {3}) + "S9030000FC\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        WriteFileText(Path(f.name), f.text);
        CEmulatedChip chip(0x18);
        chip.Fill(0x14, {0x55});
        std::string error;
        ASSERT_TRUE(LoadDevice(chip, Path(f.name), WIDTH_BYTE, error)) << error;
        EXPECT_EQ(chip.Get(0x10), 1);
        EXPECT_EQ(chip.Get(0x11), 2);
        EXPECT_EQ(chip.Get(0x20), 3);
        // Bytes the file leaves undefined keep what the device held; it grew to the last.
        EXPECT_EQ(chip.Get(0x14), 0x55);
        EXPECT_EQ(chip.Size(), 0x21u);
    }
}

TEST_F(SocketFiles, DumpedInTheFormatOfTheExtensionAndLoadedBack) {
    CEmulatedChip chip(0x40);
    chip.Fill(0x08, {0xDE, 0xAD});
    for (const char* name : {"out.hex", "out.s", "out.bin", "out.unknown"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(DumpDevice(chip, Path(name), WIDTH_BYTE, error)) << error;
        CEmulatedChip back(0);
        ASSERT_TRUE(LoadDevice(back, Path(name), WIDTH_BYTE, error)) << error;
        EXPECT_EQ(back.Data(), chip.Data());
    }
    EXPECT_EQ(ReadFileText(Path("out.hex")).substr(0, 1), ":");
    EXPECT_EQ(ReadFileText(Path("out.unknown")).size(), 0x40u);
}

// A device of 16-bit words holds what Qel sends of a file read for it: the byte pairs of a
// word-wide Intel hex file exchanged, a binary image as it stands. Its dump is the file again.
TEST_F(SocketFiles, AWordDeviceHoldsTheFileAsQelReadsItForWords) {
    const std::vector<uint8_t> file{0x34, 0x12, 0x78, 0x56};
    const std::string record = IntelRecord(0, 0, file);
    WriteFileText(Path("words.hex"), record + kIntelEnd);
    WriteFileText(Path("words.bin"), std::string(file.begin(), file.end()));
    const struct {
        const char* name;
        int width;
        std::vector<uint8_t> device;
    } cases[] = {
        {"words.hex", WIDTH_WORD, {0x12, 0x34, 0x56, 0x78}},
        {"words.hex", WIDTH_BYTE, file},
        {"words.bin", WIDTH_WORD, file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " width " << c.width);
        CEmulatedChip chip(0);
        std::string error;
        ASSERT_TRUE(LoadDevice(chip, Path(c.name), c.width, error)) << error;
        EXPECT_EQ(chip.Data(), c.device);
        // Saved in the file's own format, it is the file again.
        const std::string name = std::string("dump") + std::strrchr(c.name, '.');
        ASSERT_TRUE(DumpDevice(chip, Path(name), c.width, error)) << error;
        const std::string source = ReadFileText(Path(c.name));
        const size_t data = std::min(source.size(), record.size());
        EXPECT_EQ(ReadFileText(Path(name)).substr(0, data), source.substr(0, data));
    }
}

TEST_F(SocketFiles, FilesThatCannotBeReadSayWhy) {
    CEmulatedChip chip(0x10);
    std::string error;
    EXPECT_FALSE(LoadDevice(chip, Path("none.hex"), WIDTH_BYTE, error));
    EXPECT_EQ(error, LoadString(IDS_CTRL_CANT_OPEN_FILE) + Path("none.hex") + " (" +
                         std::strerror(ENOENT) + ")");
    WriteFileText(Path("empty.hex"), kIntelEnd);
    EXPECT_FALSE(LoadDevice(chip, Path("empty.hex"), WIDTH_BYTE, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(chip.Size(), 0x10u);
}

} // namespace
