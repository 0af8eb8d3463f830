// The serial-number control file as the model reads, converts and writes it: files of each
// version, damaged files, the description's forms, the advance written through a temporary
// file, and the model's rules for the file's name.

#include "controllers/ControllerMessages.h"
#include "controllers/SerialNumDlg.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "tests/controllers/TwoProcesses.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/StoppingProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A control file byte by byte, big-endian, laid out here independently of the writer.
class CSnoBuilder {
public:
    struct Entry {
        uint16_t kind;
        uint16_t length;
        uint32_t address;
        std::string data;
        uint32_t offset = 0; // 0: placed after the headers
    };
    std::string description = "Batch";
    uint16_t version = 3;
    uint16_t settings = 0;
    uint16_t mode = 1;
    std::string magic = "SNO";
    std::vector<Entry> entries = {{0, 4, 0, "0041"}, {1, 2, 0x10, std::string("\x41\x00", 2)}};
    // The count field, when it should not match the entries.
    int count = -1;

    std::string Build() const {
        std::string out = description.substr(0, 32);
        if (out.size() < 32)
            out += '\x1A';
        out.resize(32, '\0');
        Word(out, 0x0102);
        Word(out, version);
        Word(out, settings);
        Word(out, mode);
        out += magic;
        out.append(15, '\0');
        Dword(out, 0xA5A5A5A5);
        const size_t n = count < 0 ? entries.size() : static_cast<size_t>(count);
        Word(out, static_cast<uint32_t>(n));
        uint32_t at = static_cast<uint32_t>(64 + 16 * entries.size());
        for (const Entry& e : entries) {
            Word(out, e.kind);
            Dword(out, 0);
            Word(out, e.length);
            Dword(out, e.offset ? e.offset : at);
            Dword(out, e.address);
            at += static_cast<uint32_t>(e.data.size());
        }
        for (const Entry& e : entries)
            out += e.data;
        return out;
    }

private:
    static void Word(std::string& out, uint32_t v) {
        out += static_cast<char>(v >> 8 & 0xFF);
        out += static_cast<char>(v & 0xFF);
    }
    static void Dword(std::string& out, uint32_t v) {
        Word(out, v >> 16);
        Word(out, v & 0xFFFF);
    }
};

// The bytes of a valid file changed by one damage.
template <class Change> std::string Damaged(Change change) {
    CSnoBuilder file;
    change(file);
    return file.Build();
}

uint32_t BigWord(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
}

class SerialNumFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().model = MODEL_VIREO;
        Shell().family = FAMILY_VIREO;
        folder = MakeTestFolder("sno");
        serial.SetModel(MODEL_VIREO);
        serial.SetFamily(FAMILY_VIREO);
    }
    void TearDown() override { Shell() = CShellState{}; }

    std::string Write(const std::string& name, const std::string& bytes) {
        WriteFileText(folder + name, bytes);
        return folder + name;
    }
    std::string RegistryName() {
        CRegistryKey key;
        EXPECT_EQ(key.OpenForModel("Serial Numbering"), 0);
        std::string name;
        key.GetStringDefault("Filename", name, "?");
        return name;
    }
    size_t BoxesWith(uint32_t id) const {
        size_t n = 0;
        for (const auto& box : ui.boxes)
            n += box.text.rfind(LoadString(id), 0) == 0;
        return n;
    }

    CRecordingUi ui;
    CSerialNumDlg serial;
    std::string folder;
};

TEST_F(SerialNumFileTest, AVersion3FileIsReadAndWrittenBackTheSame) {
    CSnoBuilder file;
    file.entries.push_back({1, 2, 0x20, "\xBE\xFF"});
    const std::string bytes = file.Build();
    ASSERT_TRUE(serial.LoadFile(Write("a.sno", bytes)));
    EXPECT_EQ(serial.GetText(), "0041");
    EXPECT_EQ(serial.GetSerialLength(), 2);
    EXPECT_EQ(serial.GetSerialAddress(), 0x10u);
    EXPECT_EQ(serial.GetAdjustAddress(), 0x20u);
    EXPECT_EQ(serial.Contents().description, "Batch");
    EXPECT_EQ(serial.Contents().reserved, 0xA5A5A5A5u);
    ASSERT_TRUE(serial.WriteSnoFile());
    EXPECT_EQ(ReadFileText(folder + "a.sno"), bytes);
}

TEST_F(SerialNumFileTest, ANewFileIsLaidOutAfterItsTwoEntryHeaders) {
    serial.NewFile();
    ASSERT_TRUE(serial.SaveFileAs(folder + "new"));
    const std::string bytes = ReadFileText(folder + "new.SNO");
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(bytes.substr(0, 17), "S/N Control File\x1A");
    EXPECT_EQ(bytes.substr(17, 15), std::string(15, '\0'));
    EXPECT_EQ(bytes.substr(40, 3), "SNO");
    EXPECT_EQ(BigWord(bytes, 34), 3u);
    EXPECT_EQ(BigWord(bytes, 62), 2u);
    EXPECT_EQ(BigWord(bytes, 64 + 8 + 2), 96u);       // entry 0's data offset
    EXPECT_EQ(BigWord(bytes, 64 + 16 + 8 + 2), 100u); // entry 1's
    EXPECT_EQ(bytes.substr(96, 4), "0000");
    EXPECT_EQ(RegistryName(), folder + "new.SNO");
}

TEST_F(SerialNumFileTest, TheDescriptionIsEndedBy1AUnlessItFillsItsField) {
    for (const std::string& description : {std::string("abc"), std::string(32, 'D')}) {
        SCOPED_TRACE(description.size());
        CSnoBuilder file;
        file.description = description;
        ASSERT_TRUE(serial.LoadFile(Write("d.sno", file.Build())));
        EXPECT_EQ(serial.Contents().description, description);
        ASSERT_TRUE(serial.WriteSnoFile());
        const std::string bytes = ReadFileText(folder + "d.sno");
        std::string field = description;
        if (field.size() < 32)
            field += '\x1A';
        field.resize(32, '\0');
        EXPECT_EQ(bytes.substr(0, 32), field);
    }
}

TEST_F(SerialNumFileTest, OldVersionsAreConvertedWhenTheUserAgrees) {
    const struct {
        const char* name;
        uint16_t version;
        uint16_t oldSettings;
        std::string text;
        uint16_t length;
        uint16_t settings; // version 3
        std::string convertedText;
    } cases[] = {
        // Old base 2 is decimal; old bit 10 is the word width; bit 5 orders words and bytes.
        {"decimal", 2, 0x0002, "01234", 2, 0x0001, "01234"},
        {"word width", 2, 0x0400 | 0x0020, "1234", 2, 0x4000 | 0x0060, "1234"},
        {"inverse", 2, 0x0008 | 0x0010, "12", 1, 0x0008, "12"},
        // Version 1 PIC numbers had the halves of each four-digit group the other way round.
        {"pic", 1, 3u << 7, "34127856", 4, 0x4000 | 3u << 7, "12345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSnoBuilder file;
        file.version = c.version;
        file.magic = "OLD";
        file.settings = c.oldSettings;
        file.entries = {{0, static_cast<uint16_t>(c.text.size()), 0, c.text},
                        {1, c.length, 0, std::string(c.length, '\0')}};
        // An adjust field comes in an entry of its own.
        if (c.settings & 0x0018)
            file.entries.push_back({1, c.length, 0x20, std::string(c.length, '\0')});
        const std::string path = Write(std::string(c.name) + ".sno", file.Build());
        ui.answers = {IDYES};
        ASSERT_TRUE(serial.LoadFile(path));
        EXPECT_EQ(BoxesWith(IDS_CTRL_CONVERT_SNO_FILE), 1u);
        ui.boxes.clear();
        EXPECT_EQ(serial.Contents().settings, c.settings);
        EXPECT_EQ(serial.Contents().fileVersion, 3);
        EXPECT_EQ(serial.Contents().magic, "SNO");
        EXPECT_EQ(serial.GetText(), c.convertedText);
        // Converted in memory only, until it is next written.
        EXPECT_EQ(BigWord(ReadFileText(path), 34), c.version);
    }
}

TEST_F(SerialNumFileTest, DamagedFilesAreRefusedAndTheirNameForgotten) {
    std::string overlong(40, '\x11');
    const struct {
        const char* name;
        std::string bytes;
        uint32_t message;
        int answer;
    } cases[] = {
        {"five entries",
         [] {
             CSnoBuilder f;
             for (int i = 0; i < 3; ++i)
                 f.entries.push_back({1, 1, 0, "\x01"});
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"entry count past the headers",
         [] {
             CSnoBuilder f;
             f.count = 4;
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"bytes longer than their field",
         [&] {
             CSnoBuilder f;
             f.entries[1] = {1, 40, 0, overlong};
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"text without room for its end",
         [] {
             CSnoBuilder f;
             f.entries[0] = {0, 33, 0, std::string(33, '1')};
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"data past the end",
         [] {
             CSnoBuilder f;
             f.entries[1].offset = 5000;
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"cut short", CSnoBuilder().Build().substr(0, 50), IDS_CTRL_NOT_SNO_FILE, 0},
        {"one entry", Damaged([](CSnoBuilder& f) { f.count = 1; }), IDS_CTRL_NOT_SNO_FILE, 0},
        {"four entries", Damaged([](CSnoBuilder& f) {
             f.entries.push_back({1, 2, 0, "\x01\x02"});
             f.entries.push_back({2, 0, 0, ""});
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"lower-case hexadecimal text", Damaged([](CSnoBuilder& f) { f.entries[0].data = "00fe"; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"junk in the text", Damaged([](CSnoBuilder& f) {
             f.entries[0] = {0, 5, 0, "00x99"};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"a text shorter than its bytes need", Damaged([](CSnoBuilder& f) {
             f.entries[0] = {0, 3, 0, "041"};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"33 bytes under a text of 2", Damaged([](CSnoBuilder& f) {
             f.entries[1] = {1, 33, 0x700, std::string(33, '\0')};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"more bytes than hexadecimal Binary takes", Damaged([](CSnoBuilder& f) {
             f.entries = {{0, 18, 0, std::string(18, '1')}, {1, 9, 0, std::string(9, '\0')}};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"more bytes than ASCII decimal takes", Damaged([](CSnoBuilder& f) {
             f.settings = 2u << 7 | 1;
             f.entries = {{0, 17, 0, std::string(17, '1')}, {1, 17, 0, std::string(17, '\0')}};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"no bytes", Damaged([](CSnoBuilder& f) {
             f.entries[1] = {1, 0, 0, ""};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"an odd number of bytes in words", Damaged([](CSnoBuilder& f) {
             f.settings = 0x4000;
             f.entries = {{0, 6, 0, "000041"}, {1, 3, 0, std::string(3, '\0')}};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"an unknown format", Damaged([](CSnoBuilder& f) { f.settings = 7u << 7; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"BCD shown in hexadecimal", Damaged([](CSnoBuilder& f) { f.settings = 1u << 7; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"Nibble shown in decimal", Damaged([](CSnoBuilder& f) {
             f.settings = 4u << 7 | 1;
             f.entries[1].length = 4;
             f.entries[1].data = std::string(4, '\0');
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"PIC mode in bytes", Damaged([](CSnoBuilder& f) { f.settings = 3u << 7; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"PIC mode with an adjust field", Damaged([](CSnoBuilder& f) {
             f.settings = 3u << 7 | 0x4000 | 0x0008;
             f.entries.push_back({1, 2, 0x20, "\xBE\xFF"});
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"an unknown adjust field", Damaged([](CSnoBuilder& f) {
             f.settings = 0x0018;
             f.entries.push_back({1, 2, 0x20, "\xBE\xFF"});
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"an adjust field without its entry", Damaged([](CSnoBuilder& f) { f.settings = 0x0008; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"an adjust field shorter than the number", Damaged([](CSnoBuilder& f) {
             f.settings = 0x0008;
             f.entries.push_back({1, 1, 0x20, "\xBE"});
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"a decimal number too large for its bytes", Damaged([](CSnoBuilder& f) {
             f.settings = 1;
             f.entries = {{0, 3, 0, "256"}, {1, 1, 0, std::string(1, '\0')}};
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"Auto Program neither on nor off", Damaged([](CSnoBuilder& f) { f.mode = 2; }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        // Nobody is asked to convert a file that would be refused afterwards.
        {"an old file with lower-case text", Damaged([](CSnoBuilder& f) {
             f.version = 2;
             f.entries[0].data = "00fe";
         }),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"unknown version",
         [] {
             CSnoBuilder f;
             f.version = 7;
             return f.Build();
         }(),
         IDS_CTRL_NOT_SNO_FILE, 0},
        {"conversion declined",
         [] {
             CSnoBuilder f;
             f.version = 2;
             return f.Build();
         }(),
         IDS_CTRL_CONVERT_SNO_FILE, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
        const std::string path = Write("bad.sno", c.bytes);
        key.SetString("Filename", path);
        ui.boxes.clear();
        if (c.answer)
            ui.answers = {c.answer};
        serial.Reload();
        EXPECT_FALSE(serial.IsLoaded());
        EXPECT_EQ(BoxesWith(c.message), 1u);
        EXPECT_EQ(serial.GetFileName(), "");
        EXPECT_EQ(RegistryName(), "");
    }
}

TEST_F(SerialNumFileTest, EveryFileTheWindowCanMakeIsReadBack) {
    for (int format = SERIAL_BINARY; format <= SERIAL_UNICODE_HEX; ++format)
        for (const bool word : {false, true})
            for (const bool decimal : {false, true})
                for (const int adjust : {SERIAL_ADJUST_NONE, SERIAL_ADJUST_INVERSE}) {
                    serial.NewFile();
                    serial.ChooseFormat(format);
                    if (format != SERIAL_PIC)
                        serial.ChooseWordWidth(word);
                    if (format == SERIAL_BINARY)
                        serial.ChooseDecimal(decimal);
                    if (format != SERIAL_PIC)
                        serial.ChooseAdjust(adjust);
                    for (const auto& item : serial.LengthItems()) {
                        const std::string name = Format("f%d-w%d-d%d-a%d-n%d", format, word,
                                                        decimal, adjust, item.bytes);
                        SCOPED_TRACE(name);
                        serial.ChooseLength(item.bytes);
                        // The largest number of the text's digits.
                        std::string typed(static_cast<size_t>(serial.GetTextLength()), '9');
                        ASSERT_TRUE(serial.EnterNextSerial(typed));
                        ASSERT_TRUE(serial.SaveFileAs(folder + name));
                        ASSERT_TRUE(serial.AdvanceSerial());
                        CSerialNumDlg again;
                        ASSERT_TRUE(again.LoadFile(serial.GetFileName()));
                        EXPECT_EQ(again.GetText(), serial.GetText());
                        EXPECT_EQ(again.Contents().settings, serial.Contents().settings);
                        EXPECT_TRUE(ui.boxes.empty());
                        ui.boxes.clear();
                    }
                }
}

TEST_F(SerialNumFileTest, TheBytesForTheDeviceAreBuiltFromTheText) {
    CSnoBuilder file;
    file.settings = 0x0008; // hexadecimal Binary with an inverse adjust field
    file.entries[1].data = "\x99\x99";
    file.entries.push_back({1, 2, 0x20, "\x12\x34"});
    ASSERT_TRUE(serial.LoadFile(Write("stale.sno", file.Build())));
    EXPECT_EQ(serial.GetText(), "0041");
    EXPECT_EQ(serial.GetSerialBytes()[0], 0x41);
    EXPECT_EQ(serial.GetSerialBytes()[1], 0x00);
    EXPECT_EQ(serial.GetAdjustBytes()[0], 0xBE);
    EXPECT_EQ(serial.GetAdjustBytes()[1], 0xFF);
}

// Named by a script or by the settings read at start: a name that is no file, a folder or a
// FIFO, or a link to a folder or round in a circle, is refused at once with why (a FIFO is
// never waited on), and nothing is loaded that a Program could use.
TEST_F(SerialNumFileTest, AFileThatCannotBeOpenedLeavesNothingLoaded) {
    const std::string fifo = folder + "fifo.sno";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder + "folder.sno");
    const struct {
        const char* name;
        std::string path;
        int cause;
    } files[] = {
        {"missing", folder + "missing.sno", ENOENT},
        {"a folder", folder + "folder.sno", EISDIR},
        {"a FIFO", fifo, EINVAL},
        {"a link to a folder", folder + "to-folder.sno", EISDIR},
        {"a link round in a circle", folder + "circle.sno", ELOOP},
    };
    std::filesystem::create_symlink(folder + "folder.sno", folder + "to-folder.sno");
    std::filesystem::create_symlink(folder + "circle.sno", folder + "circle.sno");
    for (const auto& f : files) {
        for (bool atStart : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (atStart ? ", from the settings" : ", by a script"));
            ui.boxes.clear();
            CSerialNumDlg model;
            model.SetModel(MODEL_VIREO);
            model.SetFamily(FAMILY_VIREO);
            if (atStart) {
                CRegistryKey key;
                ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
                key.SetString("Filename", f.path);
                EXPECT_TRUE(model.LoadFavourite(-1));
            } else {
                EXPECT_FALSE(model.LoadFile(f.path));
            }
            EXPECT_FALSE(model.IsLoaded());
            ASSERT_EQ(ui.Errors().size(), 1u);
            EXPECT_EQ(ui.Errors()[0], LoadString(IDS_CTRL_CANT_OPEN_FILE) + f.path + " (" +
                                          FileErrorText(f.cause) + ")");
        }
    }
}

// A control file another station writes again while it is read is not taken: its fields could
// come from two versions of it.
TEST_F(SerialNumFileTest, AFileWrittenAgainWhileItIsReadIsNotLoaded) {
    const std::string path = folder + "LINE.SNO";
    {
        CSerialNumDlg file;
        file.SetModel(MODEL_VIREO);
        file.NewFile();
        ASSERT_TRUE(file.SaveFileAs(path));
    }
    std::string other = ReadFileText(path);
    other.back() ^= 0x01;
    CSerialNumDlg model;
    model.SetModel(MODEL_VIREO);
    model.SetFamily(FAMILY_VIREO);
    {
        CScopedRewriteWhileRead rewrite("LINE.SNO", 1, other);
        EXPECT_FALSE(model.LoadFile(path));
    }
    EXPECT_FALSE(model.IsLoaded());
    ASSERT_EQ(ui.Errors().size(), 1u);
    const std::string why = " (" + FileErrorText(kFileChanged) + ")";
    EXPECT_EQ(
        ui.Errors()[0].substr(ui.Errors()[0].size() - std::min(ui.Errors()[0].size(), why.size())),
        why)
        << ui.Errors()[0];
}

TEST_F(SerialNumFileTest, AnAdvanceIsWrittenAtOnceAndAFailedWriteSaysSo) {
    CSnoBuilder file;
    file.settings = 1; // decimal Binary, least significant byte first
    file.entries = {{0, 5, 0, "00999"}, {1, 2, 0, std::string("\xE7\x03", 2)}};
    const std::string path = Write("run.sno", file.Build());
    ASSERT_TRUE(serial.LoadFile(path));
    ASSERT_TRUE(serial.AdvanceSerial());
    EXPECT_EQ(serial.GetText(), "01000");
    EXPECT_EQ(serial.GetSerialBytes()[0], 0xE8);
    EXPECT_EQ(serial.GetSerialBytes()[1], 0x03);
    CSerialNumDlg again;
    again.SetModel(MODEL_VIREO);
    ASSERT_TRUE(again.LoadFile(path));
    EXPECT_EQ(again.GetText(), "01000");
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator{}),
              1);

    // The folder gone: the write fails, and the caller learns of it.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(serial.AdvanceSerial());
    EXPECT_EQ(ui.Errors().size(), 1u);
}

TEST_F(SerialNumFileTest, ANumberTooLargeForItsBytesStartsAgainAtZero) {
    const struct {
        const char* text;
        uint16_t length;
        const char* after;
    } cases[] = {{"255", 1, "255"},
                 {"256", 1, "000"},
                 {"4294967295", 4, "4294967295"},
                 {"4294967296", 4, "0000000000"},
                 {"9999999999", 4, "0000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSnoBuilder file;
        file.settings = 0x0021; // decimal, most significant first
        const std::string zero(std::string(c.text).size(), '0');
        file.entries = {{0, static_cast<uint16_t>(zero.size()), 0, zero},
                        {1, c.length, 0, std::string(c.length, '\0')}};
        ASSERT_TRUE(serial.LoadFile(Write("big.sno", file.Build())));
        EXPECT_TRUE(serial.EnterNextSerial(c.text));
        EXPECT_EQ(serial.GetText(), c.after);
    }
}

TEST_F(SerialNumFileTest, ANewNameDropsTheFileReadUnderTheOldOne) {
    CSnoBuilder first;
    first.entries[0].data = "0001";
    CSnoBuilder second;
    second.entries[0].data = "0500";
    const std::string a = Write("a.sno", first.Build());
    const std::string b = Write("b.sno", second.Build());
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
        key.SetString("Filename", a);
        CRegistryKey favourite;
        ASSERT_EQ(favourite.OpenForModel("Favourites", "03", "Serial Numbering"), 0);
        favourite.SetString("Filename", b);
    }
    serial.Reload();
    ASSERT_EQ(serial.GetText(), "0001");
    // A favourite names the other file, which is read at once: what is advanced and written
    // is that file's number.
    serial.LoadFavourite(3);
    ASSERT_TRUE(serial.IsLoaded());
    EXPECT_EQ(serial.GetText(), "0500");
    ASSERT_TRUE(serial.AdvanceSerial());
    CSerialNumDlg check;
    ASSERT_TRUE(check.LoadFile(b));
    EXPECT_EQ(check.GetText(), "0501");
    ASSERT_TRUE(check.LoadFile(a));
    EXPECT_EQ(check.GetText(), "0001");
}

TEST_F(SerialNumFileTest, CancelDropsTheEditsMadeInTheWindow) {
    const std::string path = Write("c.sno", CSnoBuilder().Build());
    ASSERT_TRUE(serial.OpenFile(path));
    ASSERT_TRUE(serial.EnterNextSerial("77"));
    serial.ChooseFormat(SERIAL_NIBBLE);
    EXPECT_TRUE(serial.IsModified());
    serial.AbandonEdits();
    EXPECT_FALSE(serial.IsModified());
    EXPECT_EQ(serial.GetText(), "0041");
    EXPECT_EQ(serial.Encoding().GetFormat(), SERIAL_BINARY);
}

// A field edited and put back as it was read is no change: it is not written over what another
// station wrote since, and Cancel has nothing to ask about. So is a value the file never held
// (the adjust field's entry of a file without one holds the model's defaults), and a
// description the window's edit cannot hold as it is (all 32 bytes, Latin-1 letters): the text
// the window shows of it, typed back, keeps the file's bytes.
TEST_F(SerialNumFileTest, AValuePutBackIsNoChange) {
    const std::string full(32, 'D');
    const auto msFirst = [](CSerialNumDlg& s) {
        s.ChooseMsFirst(true);
        ASSERT_TRUE(s.SaveFile());
    };
    const struct {
        const char* field;
        std::function<void(CSerialNumDlg&)> editAndPutBack;
        std::function<void(CSerialNumDlg&)> otherStation;
        std::function<bool(const CSerialNumDlg&)> othersKept;
        // The file's own.
        std::string description = "Batch";
    } cases[] = {
        {"the number",
         [](CSerialNumDlg& s) {
             ASSERT_TRUE(s.EnterNextSerial("77"));
             ASSERT_TRUE(s.EnterNextSerial("41"));
         },
         [](CSerialNumDlg& s) { ASSERT_TRUE(s.AdvanceSerial()); },
         [](const CSerialNumDlg& s) { return s.GetText() == "0042"; }},
        {"the address",
         [](CSerialNumDlg& s) {
             const std::string before = s.AddressText(1);
             ASSERT_TRUE(s.EnterSerialAddress("99"));
             ASSERT_TRUE(s.EnterSerialAddress(before));
         },
         [](CSerialNumDlg& s) {
             ASSERT_TRUE(s.EnterSerialAddress("123"));
             ASSERT_TRUE(s.SaveFile());
         },
         [](const CSerialNumDlg& s) { return s.GetSerialAddress() == 0x123; }},
        {"Auto Program",
         [](CSerialNumDlg& s) {
             s.SetAutoProgram(s.GetMode() == 0);
             s.SetAutoProgram(s.GetMode() == 0);
         },
         [](CSerialNumDlg& s) { ASSERT_EQ(s.SetMode(0), 1); },
         [](const CSerialNumDlg& s) { return s.GetMode() == 0; }},
        {"the description",
         [](CSerialNumDlg& s) {
             const std::string before = s.Contents().description;
             s.SetDescription("Line 2");
             s.SetDescription(before);
         },
         [](CSerialNumDlg& s) {
             s.SetDescription("Line 9");
             ASSERT_TRUE(s.SaveFile());
         },
         [](const CSerialNumDlg& s) { return s.Contents().description == "Line 9"; }},
        {"an adjust field the file has not, taken with its address and given up",
         [](CSerialNumDlg& s) {
             s.ChooseAdjust(SERIAL_ADJUST_INVERSE);
             ASSERT_TRUE(s.EnterAdjustAddress("80"));
             s.ChooseAdjust(SERIAL_ADJUST_NONE);
         },
         msFirst,
         [](const CSerialNumDlg& s) {
             return s.Encoding().IsMsFirst() && s.GetAdjustLength() == 0;
         }},
        {"a description of all 32 characters, a letter typed and rubbed out",
         [&full](CSerialNumDlg& s) {
             EXPECT_EQ(s.DescriptionText(), full);
             s.SetDescription(full + "x");
             s.SetDescription(full);
         },
         msFirst,
         [&full](const CSerialNumDlg& s) {
             return s.Encoding().IsMsFirst() && s.Contents().description == full;
         },
         full},
        {"a description in Latin-1 letters, a letter typed and rubbed out",
         [](CSerialNumDlg& s) {
             EXPECT_EQ(s.DescriptionText(), "Z\xC3\xA4hler");
             s.SetDescription("Z\xC3\xA4hlerx");
             s.SetDescription("Z\xC3\xA4hler");
         },
         msFirst,
         [](const CSerialNumDlg& s) {
             return s.Encoding().IsMsFirst() && s.Contents().description == "Z\xE4hler";
         },
         "Z\xE4hler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CSnoBuilder file;
        file.description = c.description;
        const std::string path = Write("back.sno", file.Build());
        ASSERT_TRUE(serial.OpenFile(path));
        c.editAndPutBack(serial);
        EXPECT_FALSE(serial.IsModified());
        CSerialNumDlg other;
        ASSERT_TRUE(other.LoadFile(path));
        c.otherStation(other);
        ASSERT_TRUE(serial.SaveFile());
        CSerialNumDlg after;
        ASSERT_TRUE(after.LoadFile(path));
        EXPECT_TRUE(c.othersKept(after));
    }
}

TEST_F(SerialNumFileTest, SaveAsChangesOnlyTheLastComponentsExtension) {
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/work/batch.dat", "/work/batch.SNO"},
        {"/work/v1.2/batch", "/work/v1.2/batch.SNO"},
        {"C:\\jobs.old\\batch", "C:\\jobs.old\\batch.SNO"},
        {"/work/batch.sno", "/work/batch.SNO"},
        {"batch", "batch.SNO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSerialNumDlg::SnoPath(c.chosen), c.saved);
}

TEST_F(SerialNumFileTest, EditsKeepTheEncodingRulesTogether) {
    serial.NewFile();
    serial.ChooseLength(3);
    serial.ChooseFormat(SERIAL_UNICODE_HEX);
    EXPECT_EQ(serial.GetSerialLength(), 4);
    EXPECT_EQ(serial.GetText(), "00");
    EXPECT_TRUE(serial.Encoding().IsMsFirst());
    EXPECT_TRUE(serial.Encoding().IsMsByteFirst());

    serial.ChooseFormat(SERIAL_PIC);
    EXPECT_EQ(serial.IsWordWidth(), 1);
    EXPECT_EQ(serial.GetAdjustLength(), 0);
    EXPECT_FALSE(serial.HasWordOrder());

    // Word width: addresses are typed in words.
    EXPECT_TRUE(serial.EnterSerialAddress("80"));
    EXPECT_EQ(serial.GetSerialAddress(), 0x100u);
    EXPECT_EQ(serial.AddressText(1), "00000080");
    EXPECT_FALSE(serial.EnterSerialAddress("123456789"));
    EXPECT_EQ(serial.GetSerialAddress(), 0x100u);

    serial.ChooseFormat(SERIAL_BINARY);
    serial.ChooseWordWidth(false);
    serial.ChooseDecimal(false);
    serial.ChooseLength(2);
    serial.ChooseAdjust(SERIAL_ADJUST_INVERSE);
    serial.ChooseMsFirst(true);
    serial.ChooseMsByteFirst(true);
    EXPECT_EQ(serial.Contents().entryCount, 3);
    ASSERT_TRUE(serial.EnterNextSerial("1234"));
    EXPECT_EQ(serial.GetSerialBytes()[0], 0x12);
    EXPECT_EQ(serial.GetSerialBytes()[1], 0x34);
    EXPECT_EQ(serial.GetAdjustBytes()[0], 0xED);
    EXPECT_EQ(serial.GetAdjustBytes()[1], 0xCB);
    EXPECT_TRUE(serial.EnterNextSerial("12"));
    EXPECT_EQ(serial.GetText(), "0012");
    EXPECT_FALSE(serial.EnterNextSerial("12345"));
    serial.ChooseDecimal(true);
    EXPECT_FALSE(serial.EnterNextSerial("1A"));
}

TEST_F(SerialNumFileTest, TheNextNumberWindowKeepsTheNumberWhenLeftEmpty) {
    serial.NewFile();
    ASSERT_TRUE(serial.EnterNextSerial("0503"));
    const struct {
        const char* typed;
        bool accepted;
        const char* after;
    } cases[] = {{"", true, "0503"},     {"   ", true, "0503"},  {"7", true, "0007"},
                 {"0503", true, "0503"}, {"12G", false, "0503"}, {"12345", false, "0503"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(serial.EnterNextSerial("0503"));
        EXPECT_EQ(serial.AcceptNextSerial(c.typed), c.accepted);
        EXPECT_EQ(serial.GetText(), c.after);
    }
}

// ---- One file, two stations ------------------------------------------------------------------

// A control file of 4-digit BCD numbers starting at 0000, "Auto Program:" on. Its path.
std::string SharedNumbering(const std::string& folder) {
    CSerialNumDlg file;
    file.SetModel(MODEL_VIREO);
    file.NewFile();
    file.ChooseFormat(SERIAL_BCD);
    file.SetAutoProgram(true);
    EXPECT_TRUE(file.SaveFileAs(folder + "shared"));
    return file.GetFileName();
}

// Two stations take numbers from one file as fast as they can, at the same time, each from the
// model it loaded before: every number goes to one of them only, and the file ends at the
// number after the last one taken.
TEST_F(SerialNumFileTest, TwoStationsOnOneFileNeverTakeTheSameNumber) {
    constexpr int kTakes = 1500;
    const std::string path = SharedNumbering(folder);
    const auto taken = RunAtOnceInTwoProcesses([&](int) {
        CSerialNumDlg station;
        station.SetModel(MODEL_VIREO);
        std::vector<std::string> numbers;
        if (!station.LoadFile(path))
            return numbers;
        for (int i = 0; i < kTakes; ++i) {
            CSerialNumDlg::Taken number;
            numbers.push_back(station.TakeSerial(number) ? number.text : "refused");
        }
        return numbers;
    });
    std::map<std::string, int> takenBy;
    size_t total = 0;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(taken[s].size(), static_cast<size_t>(kTakes));
        EXPECT_EQ(std::count(taken[s].begin(), taken[s].end(), "refused"), 0);
        for (const std::string& number : taken[s])
            takenBy[number] = s;
        total += taken[s].size();
    }
    const size_t twice = total - takenBy.size();
    // How often the station changed from one number to the next: the two took turns.
    int turns = 0;
    for (auto it = takenBy.begin(); it != takenBy.end() && std::next(it) != takenBy.end(); ++it)
        turns += it->second != std::next(it)->second;
    std::printf("Two stations took %zu numbers, taking turns %d times; taken twice: %zu\n", total,
                turns, twice);
    EXPECT_EQ(twice, 0u);
    CSerialNumDlg after;
    ASSERT_TRUE(after.LoadFile(path));
    EXPECT_EQ(after.GetText(), Format("%04zu", total));
}

// Each take reads the file afresh under its lock: a station never hands out a number another
// took since it loaded the file, and gives one back only while nobody took the one after.
TEST_F(SerialNumFileTest, EachNumberIsReadFromTheFileAsItIsNow) {
    const std::string path = SharedNumbering(folder);
    CSerialNumDlg first, second;
    for (CSerialNumDlg* station : {&first, &second}) {
        station->SetModel(MODEL_VIREO);
        ASSERT_TRUE(station->LoadFile(path));
    }
    CSerialNumDlg::Taken a, b, c;
    ASSERT_TRUE(first.TakeSerial(a));
    ASSERT_TRUE(second.TakeSerial(b));
    EXPECT_EQ(a.text, "0000");
    EXPECT_EQ(b.text, "0001");
    // The first station's device refused 0000, but 0001 is gone: 0000 is not handed out
    // again, which could not be told from a repeat.
    first.ReturnSerial(a);
    ASSERT_TRUE(first.TakeSerial(c));
    EXPECT_EQ(c.text, "0002");
    // The second station's refused number comes back while nobody took the next.
    second.ReturnSerial(c);
    ASSERT_TRUE(second.TakeSerial(b));
    EXPECT_EQ(b.text, "0002");
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

// The "Next Serial Number" window that a script opens, answered as the operator would.
class CTypedNextSerial : public ISerialWindows {
public:
    explicit CTypedNextSerial(std::string typed) : m_typed(std::move(typed)) {
        m_previous = SetSerialWindows(this);
    }
    ~CTypedNextSerial() override { SetSerialWindows(m_previous); }
    void RunSerialNumbering(CSerialNumDlg&) override {}
    bool RunNextSerial(CSerialNumDlg& model) override {
        shown = model.GetText();
        return model.AcceptNextSerial(m_typed);
    }
    std::string shown;

private:
    std::string m_typed;
    ISerialWindows* m_previous = nullptr;
};

// A script asks for the next number while other stations number from the file: the window
// shows the number the file holds now, and the file keeps it unless the operator types one.
TEST_F(SerialNumFileTest, TheNextNumberWindowOfAScriptKeepsTheNumbersOthersTook) {
    const struct {
        const char* typed;
        const char* after;
    } cases[] = {{"", "0003"}, {"500", "0500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string path = SharedNumbering(folder);
        ASSERT_TRUE(serial.LoadFile(path));
        CSerialNumDlg other;
        ASSERT_TRUE(other.LoadFile(path));
        for (int i = 0; i < 3; ++i) {
            CSerialNumDlg::Taken number;
            ASSERT_TRUE(other.TakeSerial(number));
        }
        CTypedNextSerial window(c.typed);
        EXPECT_EQ(serial.EditNextSerial(), 1);
        EXPECT_EQ(window.shown, "0003");
        CSerialNumDlg after;
        ASSERT_TRUE(after.LoadFile(path));
        EXPECT_EQ(after.GetText(), c.after);
    }
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

// Save As to another file while other stations number from the window's own file: the new file
// starts at the number the window's file holds then (or the one typed in the window), so no
// number goes into two devices; the window's other edits go with it. A window whose file can
// no longer be read writes nothing and stays on its file.
TEST_F(SerialNumFileTest, SaveAsToAnotherFileStartsAtTheNumberItsFileHoldsNow) {
    const struct {
        const char* name;
        const char* typed;
        bool fileGone;
        const char* copied;
    } cases[] = {{"nothing typed", nullptr, false, "0003"},
                 {"a number typed", "0500", false, "0500"},
                 {"its file gone", nullptr, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        const std::string path = SharedNumbering(folder);
        CSerialNumDlg window;
        window.SetModel(MODEL_VIREO);
        ASSERT_TRUE(window.LoadFile(path));
        if (c.typed) {
            ASSERT_TRUE(window.EnterNextSerial(c.typed));
        }
        window.SetDescription("Line 2");
        CSerialNumDlg other;
        other.SetModel(MODEL_VIREO);
        ASSERT_TRUE(other.LoadFile(path));
        for (int i = 0; i < 3; ++i) {
            CSerialNumDlg::Taken number;
            ASSERT_TRUE(other.TakeSerial(number));
        }
        std::filesystem::remove(folder + "copy.SNO");
        if (c.fileGone)
            std::filesystem::remove(path);
        EXPECT_EQ(window.SaveFileAs(folder + "copy"), c.copied != nullptr);
        if (!c.copied) {
            EXPECT_FALSE(std::filesystem::exists(folder + "copy.SNO"));
            EXPECT_EQ(window.GetFileName(), path);
            EXPECT_EQ(ui.Errors().size(), 1u) << ::testing::PrintToString(ui.Errors());
            continue;
        }
        EXPECT_EQ(window.GetFileName(), folder + "copy.SNO");
        EXPECT_EQ(window.GetText(), c.copied);
        CSerialNumDlg copy;
        ASSERT_TRUE(copy.LoadFile(folder + "copy.SNO"));
        EXPECT_EQ(copy.GetText(), c.copied);
        EXPECT_EQ(copy.Contents().description, "Line 2");
        CSerialNumDlg shared;
        ASSERT_TRUE(shared.LoadFile(path));
        EXPECT_EQ(shared.GetText(), "0003");
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
    }
}

// A save that could not write (a full disk) leaves the window as it was: the number another
// station had taken meanwhile, read under the lock for the merge, is not taken for one typed
// here, so the next save keeps the numbers given since.
TEST_F(SerialNumFileTest, ASaveThatFailedWritesNoNumberBackLater) {
    const std::string path = SharedNumbering(folder);
    ASSERT_TRUE(serial.LoadFile(path));
    serial.SetDescription("Line 2");
    CSerialNumDlg other;
    other.SetModel(MODEL_VIREO);
    ASSERT_TRUE(other.LoadFile(path));
    auto take = [&other](int count) {
        for (int i = 0; i < count; ++i) {
            CSerialNumDlg::Taken number;
            ASSERT_TRUE(other.TakeSerial(number));
        }
    };
    take(3);
    {
        CScopedFileSizeLimit full(16);
        EXPECT_FALSE(serial.SaveFile());
    }
    EXPECT_EQ(ui.Errors().size(), 1u);
    take(3);
    EXPECT_TRUE(serial.SaveFile());
    CSerialNumDlg after;
    ASSERT_TRUE(after.LoadFile(path));
    EXPECT_EQ(after.GetText(), "0006");
    EXPECT_EQ(after.Contents().description, "Line 2");
}

// A control file shared through a symbolic link whose file has gone (a network folder not
// mounted): no number is taken, nothing is written where the link points or in its place,
// and the message names the file and why.
TEST_F(SerialNumFileTest, ALinkToNoFileTakesNoNumberAndSaysWhy) {
    const std::string path = SharedNumbering(folder);
    const std::string link = MakeTestFolder("station") + "numbers.sno";
    std::filesystem::create_symlink(path, link);
    ASSERT_TRUE(serial.LoadFile(link));
    std::filesystem::remove(path);
    const std::string why = link + " (" + LoadString(IDS_LINK_LEADS_NOWHERE) + ")";

    CSerialNumDlg::Taken number;
    EXPECT_FALSE(serial.TakeSerial(number));
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_CTRL_CANT_OPEN_FILE) + why});
    // The window's OK after a change writes nothing either, and keeps the window open.
    ui.boxes.clear();
    serial.SetAutoProgram(false);
    EXPECT_FALSE(serial.OnOk());
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_CTRL_SNO_CANT_WRITE) + why});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A control file with a second name (a hard link) would split at its first number: the new
// file renamed over one name leaves the other on the old file, with the old number, and its
// lock locks that old file. It is refused on every road before any number is taken: named by
// a script, by the settings or in the window, or given its second name after it was loaded;
// both names stay one file, as it was.
TEST_F(SerialNumFileTest, AFileWithOtherNamesIsNeverNumberedFrom) {
    enum Road { SCRIPT, SETTINGS, WINDOW, LINKED_AFTER_LOADING };
    for (const Road road : {SCRIPT, SETTINGS, WINDOW, LINKED_AFTER_LOADING}) {
        SCOPED_TRACE(road);
        const std::string path = SharedNumbering(folder);
        const std::string other = MakeTestFolder("station") + "line.sno";
        const std::string before = ReadFileText(path);
        if (road != LINKED_AFTER_LOADING) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
        }
        ui.boxes.clear();
        CSerialNumDlg model;
        model.SetModel(MODEL_VIREO);
        model.SetFamily(FAMILY_VIREO);
        const std::string refused = LoadString(IDS_CTRL_SNO_HAS_OTHER_NAMES) + other;
        switch (road) {
        case SCRIPT: EXPECT_FALSE(model.LoadFile(other)); break;
        case SETTINGS: {
            CRegistryKey key;
            ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
            key.SetString("Filename", other);
            model.LoadFavourite(-1);
            break;
        }
        case WINDOW: EXPECT_FALSE(model.OpenFile(other)); break;
        case LINKED_AFTER_LOADING: {
            ASSERT_TRUE(model.LoadFile(path));
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
            CSerialNumDlg::Taken number;
            EXPECT_FALSE(model.TakeSerial(number));
            EXPECT_EQ(model.SetMode(0), 0);
            model.SetDescription("Line 3");
            EXPECT_FALSE(model.SaveFile());
            break;
        }
        }
        EXPECT_EQ(model.IsLoaded(), road == LINKED_AFTER_LOADING);
        const std::vector<std::string> errors = ui.Errors();
        ASSERT_FALSE(errors.empty());
        for (const std::string& error : errors)
            EXPECT_EQ(error, road == LINKED_AFTER_LOADING
                                 ? LoadString(IDS_CTRL_SNO_HAS_OTHER_NAMES) + path
                                 : refused);
        struct stat first {
        }, second{};
        ASSERT_EQ(::stat(path.c_str(), &first), 0);
        ASSERT_EQ(::stat(other.c_str(), &second), 0);
        EXPECT_EQ(first.st_ino, second.st_ino);
        EXPECT_EQ(ReadFileText(path), before);
        std::filesystem::remove(other);
    }
}

// A control file the user may not write (mode 0444 in a folder the user may write) is
// refused with the cause before any number is taken: when it is loaded, and when it became
// read-only after that; it is never replaced behind its mode. Root, who may write any file,
// is held back as another user is.
TEST_F(SerialNumFileTest, AFileTheUserMayNotWriteIsNeverNumberedFrom) {
    const std::string path = SharedNumbering(folder);
    const std::string before = ReadFileText(path);
    CScopedNoDacOverride asAnotherUser;
    if (!asAnotherUser.HoldsBack())
        GTEST_SKIP() << "root cannot be held back from writing a read-only file here";
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(serial.LoadFile(path));
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(serial.LoadFile(path));
    ::chmod(path.c_str(), 0444);
    CSerialNumDlg::Taken number;
    EXPECT_FALSE(serial.TakeSerial(number));
    const std::string refused =
        LoadString(IDS_CTRL_SNO_CANT_WRITE) + path + " (" + FileErrorText(EACCES) + ")";
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{refused, refused}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(ReadFileText(path), before);
}

// The window writes only the fields it changed, over the file as it is now: the number
// another station reached stays unless one was typed here. When another station changed the
// number's form meanwhile, a number from the file would not fit the encoding chosen here:
// nothing is written, and the window says why.
TEST_F(SerialNumFileTest, ANumberOfAnotherFormIsNeverWrittenUnderTheEncodingChosenHere) {
    const std::string path = SharedNumbering(folder);
    ASSERT_TRUE(serial.LoadFile(path));
    CSerialNumDlg other;
    ASSERT_TRUE(other.LoadFile(path));
    other.ChooseLength(3);
    ASSERT_TRUE(other.EnterNextSerial("123456"));
    ASSERT_TRUE(other.SaveFile());
    const std::string before = ReadFileText(path);
    serial.ChooseMsFirst(true);
    EXPECT_FALSE(serial.SaveFile());
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_CTRL_SNO_FORM_CHANGED) + path});
    EXPECT_EQ(ReadFileText(path), before);
    CSerialNumDlg::Taken number;
    EXPECT_FALSE(serial.TakeSerial(number));
    EXPECT_EQ(ReadFileText(path), before);
    // A number typed here, of the form chosen here, goes in with it.
    ui.boxes.clear();
    ASSERT_TRUE(serial.EnterNextSerial("0042"));
    EXPECT_TRUE(serial.SaveFile());
    CSerialNumDlg after;
    ASSERT_TRUE(after.LoadFile(path));
    EXPECT_EQ(after.GetText(), "0042");
    EXPECT_EQ(after.GetSerialLength(), 2);
    EXPECT_TRUE(after.Encoding().IsMsFirst());
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

// Another station holding the file for a minute without a change is stuck: no number is
// taken, the file is as it was, and the operator is told why. The wait was said once it
// lasted, as a line and as the progress of the wait.
TEST_F(SerialNumFileTest, AStuckHolderRefusesTheNumberAfterAMinuteWithoutAChange) {
    CScopedFakeClock clock;
    CStoppingProgress progress;
    ui.progress = &progress;
    const std::string path = SharedNumbering(folder);
    ASSERT_TRUE(serial.LoadFile(path));
    const std::string before = ReadFileText(path);
    CFileLock other;
    ASSERT_TRUE(other.TryLock(path));
    CSerialNumDlg::Taken number;
    const uint64_t start = clock.NowMs();
    EXPECT_FALSE(serial.TakeSerial(number));
    EXPECT_GE(clock.NowMs() - start, 60000u);
    EXPECT_LE(clock.NowMs() - start, 61000u);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0], LoadString(IDS_CTRL_SNO_FILE_BUSY) + path);
    EXPECT_EQ(ui.notes, std::vector<std::string>{LoadString(IDS_CTRL_SNO_WAITING) + path});
    EXPECT_EQ(progress.titles,
              std::vector<std::string>{"Waiting for the serial number file shared.SNO"});
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(ReadFileText(path), before);
    // The window's Save and OK then: the change is not saved and stays, and the message says
    // so, not that a device went without its number.
    ui.boxes.clear();
    serial.SetDescription("Line 4");
    EXPECT_FALSE(serial.SaveFile());
    EXPECT_FALSE(serial.OnOk());
    EXPECT_EQ(ui.Errors(),
              std::vector<std::string>(2, LoadString(IDS_CTRL_SNO_BUSY_NOT_SAVED) + path));
    EXPECT_EQ(serial.Contents().description, "Line 4");
    EXPECT_EQ(ReadFileText(path), before);
    // Free again: the number is the one the file held, and had at once, unsaid.
    ui.notes.clear();
    other.Unlock();
    ASSERT_TRUE(serial.TakeSerial(number));
    EXPECT_EQ(number.text, "0000");
    EXPECT_TRUE(ui.notes.empty());
}

// A holder that only works slowly (its write and sync on a busy disk) is waited for past any
// few seconds, and so is a file that stations keep taking turns on, each turn a new copy of
// it: the number comes once the file is free. A wait that lasts is said once; the operator's
// Cancel of its progress stops it, and so does the program's end, each said as what it was.
TEST_F(SerialNumFileTest, ASlowHolderOrStationsTakingTurnsAreWaitedFor) {
    struct Case {
        const char* name;
        // When the holder lets go for good, and how often another station takes a number
        // meanwhile (0: never), in seconds of the wait.
        uint64_t freedAt;
        uint64_t turnEvery;
        // The operator cancels the wait's progress at its nth look (negative: never).
        int cancelAt;
        const char* number;
        // The program is told to end this many seconds into the wait (0: never).
        uint64_t signalAt = 0;
    };
    const Case cases[] = {
        {"held 7 s by a slow write", 7, 0, -1, "0000"},
        {"held 55 s by a slower write", 55, 0, -1, "0000"},
        {"stations taking turns for 110 s", 110, 40, -1, "0002"},
        {"wait cancelled", 30, 0, 3, nullptr},
        {"program told to end", 30, 0, -1, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedFakeClock clock;
        CStoppingProgress progress(c.cancelAt);
        ui.progress = &progress;
        ui.boxes.clear();
        ui.notes.clear();
        const std::string path = SharedNumbering(folder);
        ASSERT_TRUE(serial.LoadFile(path));
        CSerialNumDlg otherStation;
        otherStation.SetModel(MODEL_VIREO);
        ASSERT_TRUE(otherStation.LoadFile(path));
        CFileLock holder;
        ASSERT_TRUE(holder.TryLock(path));
        const uint64_t start = clock.NowMs();
        uint64_t nextTurn = c.turnEvery * 1000;
        uint64_t saidAt = 0;
        ui.onPump = [&] {
            const uint64_t at = clock.NowMs() - start;
            if (saidAt == 0 && !ui.notes.empty())
                saidAt = at;
            if (c.turnEvery && at >= nextTurn && holder.IsLocked()) {
                // The holder lets go, another station takes its number, and the holder has
                // the new file at once, before this station looks again.
                holder.Unlock();
                CSerialNumDlg::Taken theirs;
                EXPECT_TRUE(otherStation.TakeSerial(theirs));
                EXPECT_TRUE(holder.TryLock(path));
                nextTurn += c.turnEvery * 1000;
            }
            if (at >= c.freedAt * 1000)
                holder.Unlock();
            if (c.signalAt && at >= c.signalAt * 1000 && !TerminationRequested())
                RequestTermination(SIGTERM);
            return false;
        };
        CSerialNumDlg::Taken number;
        const bool taken = serial.TakeSerial(number);
        ui.onPump = nullptr;
        ResetTermination();
        EXPECT_EQ(ui.notes, std::vector<std::string>{LoadString(IDS_CTRL_SNO_WAITING) + path});
        EXPECT_GE(saidAt, 1000u);
        EXPECT_LE(saidAt, 2000u);
        EXPECT_EQ(progress.ends, 1);
        if (c.number) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(number.text, c.number);
            EXPECT_GE(clock.NowMs() - start, c.freedAt * 1000);
            EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
        } else {
            EXPECT_FALSE(taken);
            EXPECT_LT(clock.NowMs() - start, 3000u);
            // A Cancel is said in a box; the program's end stops the wait with no box, which
            // nobody would answer: the reason is the event log's.
            if (c.signalAt) {
                EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
                EXPECT_EQ(serial.LastFailure(),
                          LoadString(IDS_CTRL_SNO_WAIT_ENDED) + "SIGTERM: " + path);
            } else {
                EXPECT_EQ(ui.Errors(),
                          std::vector<std::string>{LoadString(IDS_CTRL_SNO_WAIT_CANCELLED) + path});
            }
        }
        holder.Unlock();
        ui.progress = nullptr;
    }
}

// A station killed while it wrote the file left its new copy beside it: the next load of the
// file clears it, and only it, however lately it was written. A copy a live station holds
// (room for its next number, on this machine or another) stays, however long ago it was made.
TEST_F(SerialNumFileTest, CopiesAKilledStationLeftAreClearedAtTheNextLoad) {
    const std::string path = SharedNumbering(folder);
    const std::string killed = MakeWritersTemporary(path, 0, 3600);
    const std::string killedJustNow = MakeWritersTemporary(path, 0, 0);
    // A station on another machine: its process is none of this machine's, its lock is held.
    const std::string live = MakeWritersTemporary(path, 0, 3600, "room");
    const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    ASSERT_TRUE(serial.LoadFile(path));
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_FALSE(std::filesystem::exists(killedJustNow));
    EXPECT_TRUE(std::filesystem::exists(live));
    ::close(fd);
}

// A description really typed is kept as typed: whole characters, at most 30 of them, as many
// as the file's 32 bytes hold.
TEST_F(SerialNumFileTest, ADescriptionTypedKeepsWholeCharactersThatFitTheFile) {
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const struct {
        std::string typed, kept;
    } typed[] = {
        {"\xC3\xA4" + std::string(40, 'b'), "\xC3\xA4" + std::string(29, 'b')},
        {std::string(29, 'a') + "\xC3\xA4\xC3\xA4", std::string(29, 'a') + "\xC3\xA4"},
        {repeated("\xE2\x82\xAC", 20), repeated("\xE2\x82\xAC", 10)},
    };
    for (const auto& t : typed) {
        serial.SetDescription(t.typed);
        EXPECT_EQ(serial.Contents().description, t.kept);
    }
}

} // namespace
