/*
 * Drives CObjDoc through the life of a file window: a new buffer, opening, changed settings, a
 * file that another program replaces, saving and closing. The defaults a document starts from,
 * such as the new-file preset, the device family and the file defaults, are global and are set
 * before it is made or opened. Answers and file names for the dialogs are queued in m_ui before
 * the call that asks for them. The results are then read from the buffer's bytes, the boxes m_ui
 * recorded, the files on disk and the event log.
 */
#include "buffer/BufferStrings.h"
#include "buffer/DocServices.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDocView.h"
#include "controllers/ControllerMessages.h"
#include "formats/FormatRules.h"
#include "platform/CurrentDevice.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/StoppingProgress.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Keeps the document pointer without owning it. The field is public, so a test can also plant a
// document in it directly, as the closing test does.
class CFakeController : public IDocumentController {
public:
    void SetCurrentDocument(CObjDoc* document) override { current = document; }
    CObjDoc* GetCurrentDocument() const override { return current; }
    CObjDoc* current = nullptr;
};

// Answers from public fields that are read at each call, so a test can change one before or after
// it registers the device.
class CFakeDevice : public ICurrentDevice {
public:
    bool HasDeviceType() const override { return true; }
    uint16_t GetDataMask() const override { return mask; }
    int GetWidthCode() const override { return width; }
    int GetFileKind() const override { return fileKind; }
    int GetDefaultFormat() const override { return defaultFormat; }
    // The sheet test expects this mask back as the fill value when the file's undefined bytes are
    // filled as the device leaves them.
    uint16_t mask = 0x3FFF;
    int width = 0;
    int fileKind = 3;
    int defaultFormat = 3;
};

// Records what the document tells its views. The document holds only a pointer, so a test with a
// view on its stack removes it again before it ends.
class CRecordingView : public IObjDocView {
public:
    void OnUpdate() override { ++updates; }
    void OnFileReloaded() override { ++reloads; }
    void SetDisplayMode(int mode) override { modes.push_back(mode); }
    int updates = 0;
    int reloads = 0;
    std::vector<int> modes;
};

class ObjDocTest : public FormatTest {
protected:
    void SetUp() override {
        FormatTest::SetUp();
        // The log of an earlier test goes before the new one is made; otherwise Logged could find
        // a line that this test did not write.
        std::filesystem::remove(GetStateFolder() + "qel_log.txt");
        m_log = std::make_unique<CLog>();
        SetEventLog(m_log.get());
    }
    // The event log, the sheet function and the family tables are global and outlive the test.
    // Left as they are, they would point to the log of a destroyed fixture and to devices and
    // controllers from the stack of a finished test.
    void TearDown() override {
        FormatTest::TearDown();
        SetEventLog(nullptr);
        SetCurrentFileSheet(nullptr);
        // Starts behind FAMILY_NONE and covers the numbered rows only, so each family begins the
        // next test without a device or controller.
        for (int family = FAMILY_NONE + 1; family < kFamilyCount; ++family) {
            SetFamilyController(family, nullptr);
            SetFamilyDevice(family, nullptr);
        }
    }
    // Reads the log file anew at each call, so a check sees the lines written up to that moment.
    std::string LogText() { return ReadFileText(m_log->GetPath()); }
    bool Logged(const std::string& text) { return LogText().find(text) != std::string::npos; }

    // Replaces the document of the fixture, so a reference returned by an earlier call is no
    // longer valid afterwards.
    CObjDoc& NewDocument() {
        m_doc = std::make_unique<CObjDoc>();
        EXPECT_TRUE(m_doc->OnNewDocument());
        return *m_doc;
    }

    // Sets a file's modification time to now + seconds.
    static void Touch(const std::string& path, int seconds) {
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec += seconds;
        times[1] = times[0];
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    std::unique_ptr<CLog> m_log;
    CFakeController m_controller;
};

// ---- New ------------------------------------------------------------------------------------

TEST_F(ObjDocTest, NewFromTheNewFileDialog) {
    // The preset holds the mark that the new-file dialog was used, the size and the format. A size
    // of 0x100 gives the addresses 0 to 0xFF checked below.
    NewPreset() = {true, 0x100, FORMAT_INTEL_HEX};
    CFakeController& controller = m_controller;
    // Controller and family have to be in place before the document is made, because making it is
    // what hands it to the family's controller.
    SetFamilyController(FAMILY_GARNET, &controller);
    Shell().family = FAMILY_GARNET;
    CObjDoc& doc = NewDocument();
    CObjFile& buffer = doc.GetObjFile();
    EXPECT_TRUE(Logged("> New File Button\r\n"));
    EXPECT_EQ(Description(), Text(IDS_INFO_NEW_NOT_SAVED));
    EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_INTEL_HEX);
    EXPECT_EQ(buffer.GetReader()->GetReadState(), READ_NO_SOURCE);
    EXPECT_EQ(buffer.GetLowAddress(), 0u);
    EXPECT_EQ(buffer.GetHighAddress(), 0xFFu);
    EXPECT_EQ(buffer.GetEditFlag(), 1);
    // A buffer made in the dialog exists nowhere else, so it counts as changed from the start. One
    // made for a device read does not, as the next test group shows.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(controller.current, &doc);
    EXPECT_TRUE(Logged("File " + doc.GetTitle() + " Settings:\r\n"));
}

TEST_F(ObjDocTest, NewBufferOfSizeZeroHoldsOneByteNotTheWholeSpace) {
    // The highest address is normally the size less one, and for 0 that would wrap round to
    // 0xFFFFFFFF.
    NewPreset() = {true, 0, FORMAT_BINARY};
    CObjFile& buffer = NewDocument().GetObjFile();
    EXPECT_EQ(buffer.GetLowAddress(), 0u);
    EXPECT_EQ(buffer.GetHighAddress(), 0u);
}

TEST_F(ObjDocTest, NewJedecFuseMapIsDatedAndCounted) {
    NewPreset() = {true, 2000, FORMAT_JEDEC};
    CObjFile& buffer = NewDocument().GetObjFile();
    std::string description = Description();
    // The search at position 0 asks whether the text starts with the heading. It is an assertion
    // because the substr below would throw on a text shorter than the heading.
    ASSERT_EQ(description.rfind(Text(IDS_INFO_MANUAL_JEDEC), 0), 0u);
    std::string date = description.substr(Text(IDS_INFO_MANUAL_JEDEC).size());
    // The date has the 24 characters of the C library's ctime layout, as in "Thu Jan  1 00:00:00
    // 1970", where index 3 is a space and index 13 a colon. Three line-end characters follow it.
    ASSERT_EQ(date.size(), 24u + 3u);
    EXPECT_EQ(date.substr(24), "\n\r\n");
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[13], ':');
    // One address stands for one fuse, so 2000 fuses lie at 0 to 1999. With no fuse set yet, their
    // checksum is 0.
    EXPECT_EQ(buffer.GetFuseCount(), 2000u);
    EXPECT_EQ(buffer.GetHighAddress(), 1999u);
    EXPECT_EQ(buffer.GetFuseChecksum(), 0);
}

// One device and family with the result they must give. A null newFiles leaves the setting
// unwritten; format and description are what the new buffer must then show.
struct NewForReadCase {
    const char* name;
    int family;
    int defaultFormat;
    const char* newFiles; // "File Extensions"/"NewFiles"
    int format;
    uint32_t description;
};

// GoogleTest finds this by the type's namespace and prints the name; without it, a failing case
// would be shown as raw bytes.
void PrintTo(const NewForReadCase& c, std::ostream* os) { *os << c.name; }

class ObjDocNewForReadTest : public ObjDocTest,
                             public ::testing::WithParamInterface<NewForReadCase> {};

TEST_P(ObjDocNewForReadTest, FormatAndTextComeFromTheDeviceAndFamily) {
    const NewForReadCase& c = GetParam();
    CFakeDevice device;
    device.defaultFormat = c.defaultFormat;
    // The document asks the device and the family's setting while it is being made, so all of this
    // comes before NewDocument.
    SetFamilyDevice(c.family, &device);
    Shell().family = c.family;
    if (c.newFiles)
        WriteProfileString("File Extensions", "NewFiles", c.newFiles);
    CObjFile& buffer = NewDocument().GetObjFile();
    EXPECT_TRUE(Logged("> New File\r\n"));
    EXPECT_EQ(buffer.GetReaderFormat(), c.format);
    EXPECT_EQ(Description(), Text(c.description));
    EXPECT_FALSE(m_doc->IsModified());
}

// A device format of 6 is taken as it is. With 3 the NewFiles key decides: MotHex gives 7, while a
// setting not written or a key that is not known gives 4. The Halcyon family differs in its
// description, which speaks of an upload.
INSTANTIATE_TEST_SUITE_P(Devices, ObjDocNewForReadTest,
                         ::testing::Values(NewForReadCase{"VireoIntelHexDevice", FAMILY_VIREO, 6,
                                                          nullptr, 6, IDS_INFO_MADE_BY_READ},
                                           NewForReadCase{"HalcyonUpload", FAMILY_HALCYON, 3,
                                                          nullptr, 4, IDS_INFO_MADE_BY_UPLOAD},
                                           NewForReadCase{"NewFilesSetting", FAMILY_GARNET, 3,
                                                          "MotHex", 7, IDS_INFO_MADE_BY_READ},
                                           NewForReadCase{"UnknownNewFilesKey", FAMILY_PELICAN, 3,
                                                          "Nonsense", 4, IDS_INFO_MADE_BY_READ}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjDocTest, NewBufferTakesTheDeviceWidth) {
    CFakeDevice device;
    device.width = WIDTH_WORD;
    SetFamilyDevice(FAMILY_VIREO, &device);
    Shell().family = FAMILY_VIREO;
    EXPECT_EQ(NewDocument().GetObjFile().GetDataWidth(), WIDTH_WORD);
}

// ---- Open -----------------------------------------------------------------------------------

TEST_F(ObjDocTest, MissingFileIsRefusedWithItsPath) {
    m_doc = std::make_unique<CObjDoc>();
    std::string path = Path("missing.hex");
    EXPECT_FALSE(m_doc->OpenFile(path.c_str()));
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0],
              Text(IDS_CTRL_CANT_OPEN_FILE) + path + " (" + std::strerror(ENOENT) + ")");
    // A refused open must not leave the name behind, or a later save would go to a file that was
    // never read.
    EXPECT_TRUE(m_doc->GetPathName().empty());
}

TEST_F(ObjDocTest, ReadingErrorShowsAtOpenAndTheDocumentStays) {
    // The G among the data digits makes the record unreadable. The format comes from the .hex
    // extension, so the message is about the format that was chosen for the name.
    OpenText(":04000000010G0304F2\r\n", FORMAT_BY_EXTENSION, "bad.hex");
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_FORMAT_NOT_AS_SELECTED) + ": " + Path("bad.hex") + " (" +
                                    Text(IDS_CAUSE_NOT_HEX) + ")");
    EXPECT_EQ(ReadState(), READ_ERROR);
    EXPECT_TRUE(Logged("Opening " + Path("bad.hex") + "\r\n"));
    // The title is set in spite of the error, since the window stays open on the file.
    EXPECT_EQ(m_doc->GetTitle(), "bad.hex");
    // Reading again does not show the message again.
    Bytes(0, 4);
    EXPECT_EQ(m_ui.Errors().size(), 1u);
}

TEST_F(ObjDocTest, OpeningALargeFileShowsProgressAndStoppingItOpensNothing) {
    std::string text;
    // Writes 4096 records of sixteen equal bytes, each filled with the low byte of its record
    // number. Address 0xFFF0 therefore holds 0xFF and address 0x10 holds 0x01, which the reads
    // below rely on.
    for (uint32_t at = 0; at < 0x10000; at += 16)
        text += IntelRecord(0, static_cast<uint16_t>(at), std::vector<uint8_t>(16, at >> 4 & 0xFF));
    text += ":00000001FF\r\n";
    const std::string path = Path("big.hex");
    WriteFileText(path, text);
    FileDefaults().SetFormat(FORMAT_BY_EXTENSION);

    // Let run: the whole file, in steps that only grow, and later reads of it run silently.
    CStoppingProgress run;
    m_ui.progress = &run;
    m_doc = std::make_unique<CObjDoc>();
    ASSERT_TRUE(m_doc->OpenFile(path.c_str()));
    EXPECT_EQ(run.titles, std::vector<std::string>{"Opening big.hex"});
    // Progress is counted in characters of the file, not in bytes of data, so the total is the
    // length of the text.
    EXPECT_EQ(run.total, text.size());
    ASSERT_FALSE(run.steps.empty());
    // Also where the reader goes back to the start of the file for its description.
    EXPECT_TRUE(std::is_sorted(run.steps.begin(), run.steps.end()))
        << ::testing::PrintToString(run.steps);
    EXPECT_EQ(run.ends, 1);
    EXPECT_EQ(Bytes(0xFFF0, 1), std::vector<uint8_t>{0xFF});
    // Makes the reader work out its range again, so the read that follows has to go back to the
    // file. The number of titles must still be 1, as only the opening shows progress.
    m_doc->GetObjFile().GetReader()->ResetRange();
    EXPECT_EQ(Bytes(0x10, 1), std::vector<uint8_t>{0x01});
    EXPECT_EQ(run.titles.size(), 1u);

    // Stopped at the first question: no window, no message, the log says why.
    CStoppingProgress stop(0);
    m_ui.progress = &stop;
    m_doc = std::make_unique<CObjDoc>();
    EXPECT_FALSE(m_doc->OpenFile(path.c_str()));
    // The progress object lives on this test's stack while m_ui belongs to the fixture, so the
    // pointer is taken back before the checks.
    m_ui.progress = nullptr;
    EXPECT_EQ(stop.steps.size(), 1u);
    // Stopping must still end the progress display, once, just as a full run does.
    EXPECT_EQ(stop.ends, 1);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(m_doc->GetPathName().empty());
    EXPECT_TRUE(Logged("Opening " + path + " stopped by the user"));
}

TEST_F(ObjDocTest, AutoselectReadsTheFormatTheContentsName) {
    // The extension speaks for binary and the contents for Motorola hex; the contents must win.
    CObjFile& buffer =
        OpenText(SRecord(1, 0x10, {1, 2}) + "S9030000FC\r\n", FORMAT_AUTOSELECT, "image.bin");
    EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_MOTOROLA_HEX);
    EXPECT_EQ(Bytes(0x10, 2), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(m_ui.sounds.empty());
}

TEST_F(ObjDocTest, AutoselectFallsBackToTheExtension) {
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end and leave the file empty.
    CObjFile& buffer = OpenText(std::string("\x00\x01\x02", 3), FORMAT_AUTOSELECT, "image.bin");
    EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_BINARY);
    EXPECT_EQ(Description().rfind(Text(IDS_INFO_OPENED_AS_BINARY), 0), 0u);
}

TEST_F(ObjDocTest, FormatWithoutAReaderOpensAsBinary) {
    // The .svf extension has no reader of its own. The file still opens as binary, and its
    // description says that it holds text.
    CObjFile& buffer = OpenText("TRST ON;\r\n", FORMAT_BY_EXTENSION, "chain.svf");
    EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_BINARY);
    EXPECT_NE(Description().find(Text(IDS_INFO_TEXT_FILE)), std::string::npos);
}

TEST_F(ObjDocTest, SettingsBlockInTheEventLog) {
    // Buffer addresses count from the file address. Sixteen bytes at 0x20 with a file address of
    // 0x20 lie at 0 to 0x0F, which is the highest address in the block below.
    FileDefaults().SetFileAddress(0x20);
    FileDefaults().SetByteSelect(BYTESEL_ALL_REVERSED);
    OpenText(IntelRecord(0, 0x20, Counting(0x10)) + kIntelEnd, FORMAT_INTEL_HEX, "x.hex");
    std::string block = "File x.hex Settings:\r\nformat = Intel Hexadecimal\r\n"
                        "bytsel = All Bytes (reversed)\r\npol = Normal\r\n"
                        "fileaddr = 00000020\r\ndatawidth = 0\r\nmtfill = FFFF\r\n"
                        "highestaddr = 0000000F\r\nedit = 0\r\n";
    EXPECT_EQ(m_doc->FileSettingsText(), block);
    // The open wrote it, naming the file it opened.
    EXPECT_TRUE(Logged(block));
    // The block must be written after the document has its name, or it would appear under the
    // title of an unnamed one.
    EXPECT_FALSE(Logged("File Untitled Settings:"));
}

// ---- Current File settings ----------------------------------------------------------------------

TEST_F(ObjDocTest, ChangingThePolarityRereadsTheFile) {
    OpenText(IntelRecord(0, 0, {0x0F, 0x3C}) + kIntelEnd, FORMAT_INTEL_HEX);
    // Reading the bytes first matters: they are then already loaded with the old polarity, and the
    // change has to drop them. 0x0F and 0x3C inverted are 0xF0 and 0xC3.
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{0x0F, 0x3C}));
    // The function takes the place of the dialog. It edits the values it is given and returns true
    // for OK or false for Cancel.
    SetCurrentFileSheet([](CurrentFileSettings& values) {
        values.polarity = POLARITY_INVERTED;
        return true;
    });
    CRecordingView view;
    m_doc->AddView(&view);
    m_doc->OnSettingsCurrentFile();
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{0xF0, 0xC3}));
    EXPECT_TRUE(Logged("pol = Inverted\r\n"));
    EXPECT_EQ(view.updates, 1);
    // The view is about to leave the stack while the document lives on in the fixture.
    m_doc->RemoveView(&view);
}

TEST_F(ObjDocTest, CancelledSheetChangesNothingButLogs) {
    OpenText(IntelRecord(0, 0, {0x0F}) + kIntelEnd, FORMAT_INTEL_HEX);
    SetCurrentFileSheet([](CurrentFileSettings& values) {
        // The value is changed before the cancel, to prove that the sheet works on a copy that is
        // thrown away.
        values.polarity = POLARITY_INVERTED;
        return false;
    });
    m_doc->OnSettingsCurrentFile();
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{0x0F}));
    // The settings block is logged even after a cancel, with the polarity that still applies.
    EXPECT_TRUE(Logged("pol = Normal\r\n"));
}

TEST_F(ObjDocTest, SheetOpensWithTheFileValues) {
    CFakeDevice device;
    SetFamilyDevice(FAMILY_VIREO, &device);
    Shell().family = FAMILY_VIREO;
    // The four bytes lie in the file exactly at the file address, so the sheet shows them as 0 to
    // 3.
    FileDefaults().SetFileAddress(0x10);
    OpenText(IntelRecord(0, 0x10, Counting(4)) + kIntelEnd, FORMAT_INTEL_HEX, "v.hex");
    // Marked as changed before the values are taken; the page the sheet is to open on is then 2.
    m_doc->SetModifiedFlag(true);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    EXPECT_EQ(values.fileName, "v.hex");
    EXPECT_EQ(values.openFormat, FORMAT_INTEL_HEX);
    EXPECT_EQ(values.saveFormat, FORMAT_INTEL_HEX);
    EXPECT_EQ(values.fileAddress, 0x10u);
    EXPECT_EQ(values.highestAddress, 3u);
    EXPECT_EQ(values.fillValue, 0x3FFF); // the device's blank value while filling "as device"
    EXPECT_EQ(values.startPage, 2);
    EXPECT_EQ(values.information, Description());
}

TEST_F(ObjDocTest, CorrectedFileIsReadAfterASettingsChange) {
    OpenText(":04000000010G0304F2\r\n", FORMAT_INTEL_HEX, "fix.hex");
    ASSERT_EQ(ReadState(), READ_ERROR);
    // The file is put right on disk while the window still has its reading error. Applying the
    // settings must read the new text and not keep the failed state; 1 and 2 then come back
    // inverted as 0xFE and 0xFD.
    WriteFileText(Path("fix.hex"), IntelRecord(0, 0, {1, 2}) + kIntelEnd);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    values.polarity = POLARITY_INVERTED;
    m_doc->ApplyCurrentFileSettings(values);
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{0xFE, 0xFD}));
    EXPECT_EQ(ReadState(), READ_OPEN);
}

TEST_F(ObjDocTest, CorrectedFileAddressReadsTheFile) {
    // The file has three bytes, so an address of 0x100 leaves nothing to read and the range is
    // invalid.
    FileDefaults().SetFileAddress(0x100);
    CObjFile& buffer = OpenText(std::string("\x01\x02\x03", 3), FORMAT_BINARY, "short.bin");
    ASSERT_FALSE(buffer.IsRangeValid());
    ASSERT_EQ(ReadState(), READ_ERROR);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    // Address 1 skips the first byte, which leaves two: buffer addresses 0 and 1 with the values 2
    // and 3.
    values.fileAddress = 1;
    m_doc->ApplyCurrentFileSettings(values);
    uint32_t low = 0, high = 0;
    EXPECT_EQ(buffer.GetReader()->GetAddressRange(&low, &high), READ_OPEN);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{2, 3}));
    EXPECT_TRUE(m_ui.Errors().empty());
}

TEST_F(ObjDocTest, ChangingTheOpenFormatReadsTheFileAgainInIt) {
    OpenText(IntelRecord(0, 0, {0xAB}) + kIntelEnd, FORMAT_BINARY, "f.hex");
    // Read as binary, the file's first byte is the colon of its first record. Read as Intel hex
    // after the change, address 0 holds 0xAB.
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{':'}));
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    values.openFormat = FORMAT_INTEL_HEX;
    m_doc->ApplyCurrentFileSettings(values);
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{0xAB}));
    // For a buffer with a file behind it, the open format changes only how the file is read; the
    // format it is saved in stays binary.
    EXPECT_EQ(m_doc->GetObjFile().GetBaseFormat(), FORMAT_BINARY);
}

TEST_F(ObjDocTest, EditableBufferTakesTheNewHighestAddress) {
    NewPreset() = {true, 0x100, FORMAT_BINARY};
    NewDocument();
    // Cleared here so that the flag found at the end must come from the new highest address.
    m_doc->SetModifiedFlag(false);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    values.highestAddress = 0x3FF;
    m_doc->ApplyCurrentFileSettings(values);
    EXPECT_EQ(m_doc->GetObjFile().GetHighAddress(), 0x3FFu);
    EXPECT_TRUE(m_doc->IsModified());
}

// A buffer without a source (a new buffer, or one a device read fills) has its bytes nowhere
// else: every settings change keeps them and the range, and the fill of the undefined bytes
// follows the sheet at once. 0x10 lies in a page that has gone to its swap file by the time
// the sheet runs, 0x30000 in the window.
struct SourcelessSettingsCase {
    const char* name;
    // Edits a copy of the current settings, which the test then applies as the sheet's OK would.
    std::function<void(CurrentFileSettings&)> change;
    uint8_t evenFill; // what undefined bytes read afterwards, at even and odd addresses
    uint8_t oddFill;
    int saveFormat;
};

void PrintTo(const SourcelessSettingsCase& c, std::ostream* os) { *os << c.name; }

class ObjDocSourcelessSettingsTest : public ObjDocTest,
                                     public ::testing::WithParamInterface<SourcelessSettingsCase> {
protected:
    // A new 256 KiB buffer from the new-file dialog, or the buffer of a device read.
    void MakeSourceless(bool fromNewDialog) {
        if (fromNewDialog)
            NewPreset() = {true, 0x40000, FORMAT_BINARY};
        NewDocument();
        // The preset is global and would still be there in the second round, where the buffer has
        // to look as if a device read had made it.
        NewPreset() = NewBufferPreset{};
        CObjFile& buffer = m_doc->GetObjFile();
        // A buffer made for a device read gets its range from the read, so the test sets it here:
        // 0 to 0x3FFFF is the same 0x40000 bytes as in the dialog case.
        if (!fromNewDialog)
            buffer.SetRange(0, 0x3FFFF);
        ASSERT_EQ(buffer.SetByte(0x10, 0xA5, 1), 1);
        // The order of the two writes counts. Going on to 0x30000 moves the window away from
        // address 0x10 and sends page 0 to the swap file, which the next line confirms.
        ASSERT_EQ(buffer.SetByte(0x30000, 0x5A, 1), 1);
        ASSERT_EQ(buffer.GetPageState(0), PAGE_SWAPPED);
    }
    void ExpectDataKept() {
        // The flags tell a byte that was written from one that only shows the fill value, which
        // the value alone could not do.
        std::vector<int> defined;
        EXPECT_EQ(Bytes(0x10, 1, &defined), std::vector<uint8_t>{0xA5});
        EXPECT_EQ(defined, std::vector<int>{1});
        EXPECT_EQ(Bytes(0x30000, 1, &defined), std::vector<uint8_t>{0x5A});
        EXPECT_EQ(defined, std::vector<int>{1});
        CObjFile& buffer = m_doc->GetObjFile();
        EXPECT_TRUE(buffer.IsRangeValid());
        EXPECT_EQ(buffer.GetLowAddress(), 0u);
        EXPECT_EQ(buffer.GetHighAddress(), 0x3FFFFu);
    }
};

TEST_P(ObjDocSourcelessSettingsTest, BytesAndRangeSurviveAndTheSaveHoldsThem) {
    const SourcelessSettingsCase& c = GetParam();
    for (bool fromNewDialog : {true, false}) {
        SCOPED_TRACE(fromNewDialog ? "new buffer" : "device read");
        MakeSourceless(fromNewDialog);
        CurrentFileSettings values = m_doc->GetCurrentFileSettings();
        c.change(values);
        m_doc->ApplyCurrentFileSettings(values);
        ExpectDataKept();
        // 0x12 is an even address and 0x13 an odd one, so a single read shows both halves of the
        // fill. The first read takes them from the page that was swapped out, the second from the
        // one in the window.
        EXPECT_EQ(Bytes(0x12, 2), (std::vector<uint8_t>{c.evenFill, c.oddFill}));
        EXPECT_EQ(Bytes(0x30002, 2), (std::vector<uint8_t>{c.evenFill, c.oddFill}));
        CObjFile& buffer = m_doc->GetObjFile();
        EXPECT_EQ(buffer.GetBaseFormat(), c.saveFormat);
        // The reader stays binary even when the sheet names another open format, because there is
        // no file to read again in it.
        EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_BINARY);

        // The save writes the data in the save format, and the file reads back the same.
        std::string extension;
        // The name gets the extension that belongs to the save format, so name and contents of the
        // saved file agree.
        CFileParams::GetDefaultExtension(c.saveFormat, extension);
        const std::string path = Path("kept" + extension);
        ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
        EXPECT_TRUE(m_ui.Errors().empty());
        OpenPath(path, c.saveFormat);
        std::vector<int> defined;
        EXPECT_EQ(Bytes(0x10, 1, &defined), std::vector<uint8_t>{0xA5});
        EXPECT_EQ(defined, std::vector<int>{1});
        EXPECT_EQ(Bytes(0x30000, 1, &defined), std::vector<uint8_t>{0x5A});
        EXPECT_EQ(defined, std::vector<int>{1});
    }
}

// In byte width the low byte of the fill value is used at all addresses, so 0x00AB reads as 0xAB
// everywhere. In the cases that leave the fill alone, undefined bytes must go on reading 0xFF,
// even with the polarity inverted.
INSTANTIATE_TEST_SUITE_P(
    Changes, ObjDocSourcelessSettingsTest,
    ::testing::Values(
        SourcelessSettingsCase{"CustomFill",
                               [](CurrentFileSettings& v) {
                                   v.fillMode = FILL_CUSTOM;
                                   v.fillValue = 0x00AB;
                               },
                               0xAB, 0xAB, FORMAT_BINARY},
        SourcelessSettingsCase{"CustomFillAtWordWidth",
                               [](CurrentFileSettings& v) {
                                   v.fillMode = FILL_CUSTOM;
                                   // In word width the high byte goes to even addresses and the
                                   // low byte to odd ones: 0x12 at 0x12, and 0xAB at 0x13.
                                   v.fillValue = 0x12AB;
                                   v.dataWidth = WIDTH_WORD;
                               },
                               0x12, 0xAB, FORMAT_BINARY},
        SourcelessSettingsCase{"Polarity",
                               [](CurrentFileSettings& v) { v.polarity = POLARITY_INVERTED; }, 0xFF,
                               0xFF, FORMAT_BINARY},
        SourcelessSettingsCase{"ByteSelect",
                               [](CurrentFileSettings& v) { v.byteSelect = BYTESEL_ODD; }, 0xFF,
                               0xFF, FORMAT_BINARY},
        SourcelessSettingsCase{"FileAddress", [](CurrentFileSettings& v) { v.fileAddress = 0x100; },
                               0xFF, 0xFF, FORMAT_BINARY},
        SourcelessSettingsCase{"OpenFormat",
                               [](CurrentFileSettings& v) { v.openFormat = FORMAT_INTEL_HEX; },
                               0xFF, 0xFF, FORMAT_INTEL_HEX},
        SourcelessSettingsCase{"SaveFormat",
                               [](CurrentFileSettings& v) { v.saveFormat = FORMAT_MOTOROLA_HEX; },
                               0xFF, 0xFF, FORMAT_MOTOROLA_HEX},
        SourcelessSettingsCase{"BothFormatsTheSavePageWins",
                               [](CurrentFileSettings& v) {
                                   // Without a file to open, the open format also sets the save
                                   // format, as the OpenFormat case shows. When both are changed,
                                   // the save format decides.
                                   v.openFormat = FORMAT_INTEL_HEX;
                                   v.saveFormat = FORMAT_MOTOROLA_HEX;
                               },
                               0xFF, 0xFF, FORMAT_MOTOROLA_HEX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjDocTest, SourcelessBufferKeepsItsDataThroughAReload) {
    NewPreset() = {true, 0x100, FORMAT_BINARY};
    NewDocument();
    EXPECT_TRUE(m_doc->GetObjFile().SetByte(0x10, 0x77, 1));
    // There is no file to go back to, so the reload reports success and must leave bytes, range
    // and changed flag as they are.
    EXPECT_TRUE(m_doc->ReloadFile());
    EXPECT_EQ(Bytes(0x10, 1), std::vector<uint8_t>{0x77});
    EXPECT_EQ(m_doc->GetObjFile().GetHighAddress(), 0xFFu);
    EXPECT_TRUE(m_doc->IsModified()); // still to be saved
}

// Values the sheet hands back untouched never change the buffer.
struct UnchangedSheetCase {
    const char* name;
    NewBufferPreset preset;
    int format;         // the exact format code the buffer keeps
    uint32_t high;      // and its highest address
    uint32_t fuseCount; // and its fuse count
};

void PrintTo(const UnchangedSheetCase& c, std::ostream* os) { *os << c.name; }

class ObjDocUnchangedSheetTest : public ObjDocTest,
                                 public ::testing::WithParamInterface<UnchangedSheetCase> {};

TEST_P(ObjDocUnchangedSheetTest, OkWithNothingChangedKeepsTheBuffer) {
    const UnchangedSheetCase& c = GetParam();
    NewPreset() = c.preset;
    NewDocument();
    // A new buffer counts as changed, so the flag is cleared to let any unwanted change show at
    // the end.
    m_doc->SetModifiedFlag(false);
    // Returns true without touching the values, which is the same as pressing OK at once.
    SetCurrentFileSheet([](CurrentFileSettings&) { return true; });
    m_doc->OnSettingsCurrentFile();
    CObjFile& buffer = m_doc->GetObjFile();
    EXPECT_EQ(buffer.GetFormat(), c.format);
    EXPECT_EQ(buffer.GetHighAddress(), c.high);
    EXPECT_EQ(buffer.GetFuseCount(), c.fuseCount);
    EXPECT_FALSE(m_doc->IsModified());
}

// 100000 fuses end at address 99999, and a buffer that is no fuse map has a count of 0. The second
// case makes sure a variant's own code is not replaced by the general POF one.
INSTANTIATE_TEST_SUITE_P(
    Buffers, ObjDocUnchangedSheetTest,
    ::testing::Values(
        UnchangedSheetCase{
            "JedecBeyondTheSheetsLimit", {true, 100000, FORMAT_JEDEC}, FORMAT_JEDEC, 99999, 100000},
        UnchangedSheetCase{"PofVariant", {true, 0x100, FORMAT_POF_7}, FORMAT_POF_7, 0xFF, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjDocTest, EditableJedecBufferTakesTheNewFuseCount) {
    NewPreset() = {true, 100000, FORMAT_JEDEC};
    NewDocument();
    m_doc->SetModifiedFlag(false);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    EXPECT_EQ(values.fuses, 100000u);
    // The range follows the fuse count: 2000 fuses leave the addresses 0 to 1999, and the
    // addresses above are given up.
    values.fuses = 2000;
    m_doc->ApplyCurrentFileSettings(values);
    CObjFile& buffer = m_doc->GetObjFile();
    EXPECT_EQ(buffer.GetLowAddress(), 0u);
    EXPECT_EQ(buffer.GetHighAddress(), 1999u);
    EXPECT_EQ(buffer.GetFuseCount(), 2000u);
    EXPECT_TRUE(m_doc->IsModified());
}

// ---- The file on disk ------------------------------------------------------------------------

// How another program may change a file under its window, and what the window does then: nothing
// (the same file), read the file again (another version at the name), or keep what it read and
// stop following the name (nothing it can read there now).
enum class Then { Nothing, ReadAgain, KeepsWhatItRead };

// The change is handed the file's path and a text with new contents; the cases that keep the old
// bytes or take the file away ignore the text.
struct DiskChangeCase {
    const char* name;
    std::function<void(const std::string& path, const std::string& text)> change;
    Then then;
    // Why the name cannot be read (errno), for KeepsWhatItRead.
    int why = 0;
};

void PrintTo(const DiskChangeCase& c, std::ostream* os) { *os << c.name; }

// Sets a file's modification time to a fixed moment in the past.
void SetOldTime(const std::string& path) {
    // The two entries are the access and the modification time. The same fixed moment is used for
    // old and new files, so a difference in modification time cannot be what gives a change away.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path.c_str(), old, 0);
}

const DiskChangeCase kDiskChanges[] = {
    {"RewrittenInPlace",
     [](const std::string& path, const std::string& text) {
         WriteFileText(path, text);
         // The new text has the same length as the old one and now the same modification time too.
         // Looking at size and modification time alone would miss this change.
         SetOldTime(path);
     },
     Then::ReadAgain},
    // As editors, objcopy and qelconv save: a new file renamed over the name, here with a time
    // older than the file it replaces.
    {"ReplacedByARename",
     [](const std::string& path, const std::string& text) {
         // The text goes to a second name first, so the window's name passes from the whole old
         // file to the whole new one in a single step.
         WriteFileText(path + ".t", text);
         SetOldTime(path + ".t");
         ::rename((path + ".t").c_str(), path.c_str());
     },
     Then::ReadAgain},
    {"ReplacedByTheSameBytes",
     [](const std::string& path, const std::string&) {
         // A copy is another file although its bytes are equal, so the window reads it again and
         // still shows 1.
         std::filesystem::copy_file(path, path + ".t");
         ::rename((path + ".t").c_str(), path.c_str());
     },
     Then::ReadAgain},
    // A second name changes the file's change time and nothing it holds.
    {"GainedASecondName",
     [](const std::string& path, const std::string&) {
         ::link(path.c_str(), (path + ".2").c_str());
     },
     Then::Nothing},
    {"Removed", [](const std::string& path, const std::string&) { ::unlink(path.c_str()); },
     Then::KeepsWhatItRead, ENOENT},
    {"AFolderAtTheName",
     [](const std::string& path, const std::string&) {
         ::unlink(path.c_str());
         std::filesystem::create_directory(path);
     },
     Then::KeepsWhatItRead, EISDIR},
    {"ANamedPipeAtTheName",
     [](const std::string& path, const std::string&) {
         ::unlink(path.c_str());
         ::mkfifo(path.c_str(), 0600);
     },
     Then::KeepsWhatItRead, EINVAL},
};

class ObjDocDiskChangeTest : public ObjDocTest,
                             public ::testing::WithParamInterface<DiskChangeCase> {};

TEST_P(ObjDocDiskChangeTest, TheWindowFollowsTheFileItsNameHoldsNow) {
    const std::string path = Path("d.hex");
    // Clears a plain file, a folder or a pipe alike, so the case starts from an ordinary file
    // whatever the name held before.
    std::filesystem::remove_all(path);
    WriteFileText(path, IntelRecord(0, 0, {1}) + kIntelEnd);
    SetOldTime(path);
    OpenPath(path, FORMAT_INTEL_HEX);
    // Loads the byte before the file changes, so the window has something to keep when the name
    // can no longer be read.
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{1}));
    EXPECT_FALSE(m_doc->IsFileChangedOnDisk());
    CRecordingView view;
    m_doc->AddView(&view);
    GetParam().change(path, IntelRecord(0, 0, {2}) + kIntelEnd);
    const Then then = GetParam().then;
    // Asked before the window follows the file, because following settles the new version and the
    // answer is false from then on.
    EXPECT_EQ(m_doc->IsFileChangedOnDisk(), then != Then::Nothing);
    EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
    // Only these two cases bring new contents. The copy with equal bytes is read again as well,
    // but address 0 still holds 1.
    const bool rewritten = std::string(GetParam().name) == "RewrittenInPlace" ||
                           std::string(GetParam().name) == "ReplacedByARename";
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{uint8_t(rewritten ? 2 : 1)}));
    ASSERT_EQ(m_ui.boxes.size(), then == Then::Nothing ? 0u : 1u);
    if (then == Then::ReadAgain) {
        EXPECT_EQ(m_ui.boxes[0].text, Text(IDS_FILE_CHANGED) + "\n\n" + path);
        EXPECT_EQ(view.reloads, 1);
        EXPECT_TRUE(Logged("Reading " + path + " again: another program changed it"));
    }
    // What the name holds now cannot be read: said once with why; the window keeps its bytes.
    if (then == Then::KeepsWhatItRead) {
        EXPECT_EQ(m_ui.boxes[0].text, Format(Text(IDS_NAME_UNREADABLE).c_str(), path.c_str(),
                                             FileErrorText(GetParam().why).c_str()));
        EXPECT_EQ(view.reloads, 0);
        EXPECT_FALSE(m_doc->FollowsItsName());
        // Losing the name is no reading error: the bytes already read stay good, so the buffer
        // must not count as failed.
        EXPECT_FALSE(m_doc->GetObjFile().IsLoadFailed());
    }
    // Followed once: the same version asks nothing more.
    EXPECT_FALSE(m_doc->IsFileChangedOnDisk());
    EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
    EXPECT_EQ(m_ui.boxes.size(), then == Then::Nothing ? 0u : 1u);
    // Another thing it cannot read at the name in turn (a folder where there was nothing, a
    // pipe where there was a folder) is the same story: nothing more is said.
    if (then == Then::KeepsWhatItRead) {
        std::filesystem::remove_all(path);
        // Puts something different at the name: a pipe where the folder was, and a folder where
        // there was nothing or a pipe.
        if (GetParam().why == EISDIR)
            ::mkfifo(path.c_str(), 0600);
        else
            std::filesystem::create_directory(path);
        // The change itself is still noticed. Only the box is left out, because the user already
        // knows that the name cannot be read.
        EXPECT_TRUE(m_doc->IsFileChangedOnDisk());
        EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
        EXPECT_EQ(m_ui.boxes.size(), 1u) << ::testing::PrintToString(m_ui.Errors());
        EXPECT_FALSE(m_doc->IsFileChangedOnDisk());
    }
    // A readable file at the name again is followed again.
    if (then == Then::KeepsWhatItRead) {
        std::filesystem::remove_all(path);
        // The third value, 3, differs from both earlier texts, so the byte below can only come
        // from this file.
        WriteFileText(path, IntelRecord(0, 0, {3}) + kIntelEnd);
        EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
        EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{3}));
        EXPECT_TRUE(m_doc->FollowsItsName());
        // The second box is the one about the file having been read again, now that the name can
        // be read once more.
        EXPECT_EQ(m_ui.boxes.size(), 2u);
    }
    m_doc->RemoveView(&view);
}

INSTANTIATE_TEST_SUITE_P(Changes, ObjDocDiskChangeTest, ::testing::ValuesIn(kDiskChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that holds changes asks before it loses them; kept, the version is not asked about
// again, but the next one is. A run that cannot ask takes neither.
TEST_F(ObjDocTest, AWindowWithChangesAsksBeforeFollowingItsFile) {
    OpenText(IntelRecord(0, 0, {1, 1}) + kIntelEnd, FORMAT_INTEL_HEX, "k.hex");
    // Leaves the window with 1, 9, which differs from each version on disk, so a reload could not
    // go unnoticed.
    ASSERT_TRUE(m_doc->GetObjFile().SetByte(1, 9, 1));
    m_doc->SetModifiedFlag();
    // Each call puts a new file at the name by a rename, as another program saving over it would.
    auto replace = [&](uint8_t value) {
        WriteFileText(Path("k.t"), IntelRecord(0, 0, {value, value}) + kIntelEnd);
        ::rename(Path("k.t").c_str(), Path("k.hex").c_str());
    };
    replace(2);
    // Nobody can answer here, so the call fails with a message. It does not settle the version
    // either, which is why the next call still has something to ask.
    EXPECT_FALSE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Unattended));
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_CHANGED_UNDER_EDITS) + Path("k.hex"));
    m_ui.answers.push_back(IDNO);
    EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
    EXPECT_EQ(m_ui.boxes.back().text, Text(IDS_FILE_CHANGED_ASK) + "\n\n" + Path("k.hex"));
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{1, 9}));
    EXPECT_TRUE(m_doc->IsModified());
    // Saying No settles this version, so it no longer counts as a change; the file placed next is
    // a new one and is asked about.
    EXPECT_FALSE(m_doc->IsFileChangedOnDisk());
    const size_t asked = m_ui.boxes.size();
    replace(3);
    EXPECT_TRUE(m_doc->IsFileChangedOnDisk());
    m_ui.answers.push_back(IDYES);
    EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
    // The count is compared with the one noted before, so exactly one more box belongs to the new
    // version.
    EXPECT_EQ(m_ui.boxes.size(), asked + 1);
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{3, 3}));
    // Yes gives up the edits, so the window matches its file again and no longer counts as
    // changed.
    EXPECT_FALSE(m_doc->IsModified());
}

// Unattended, an unchanged window reads the new file without a box.
TEST_F(ObjDocTest, ARunFollowsTheFileWithoutABox) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "u.hex");
    WriteFileText(Path("u.t"), IntelRecord(0, 0, {4}) + kIntelEnd);
    ::rename(Path("u.t").c_str(), Path("u.hex").c_str());
    EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Unattended));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{4}));
}

// Handed over or opened again, a replaced file is read from its name; a window with changes
// asks first.
TEST_F(ObjDocTest, OpenedAgainReadsAReplacedFile) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "o.hex");
    // With the same file still at the name there is nothing to read, and the call returns false.
    EXPECT_FALSE(m_doc->OpenedAgain());
    WriteFileText(Path("o.t"), IntelRecord(0, 0, {6}) + kIntelEnd);
    ::rename(Path("o.t").c_str(), Path("o.hex").c_str());
    EXPECT_TRUE(m_doc->OpenedAgain());
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{6}));
    // Opening the file again is itself the wish to see it, so an unchanged window reads it without
    // asking.
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(Logged("Opening " + Path("o.hex") + " again"));
    ASSERT_TRUE(m_doc->GetObjFile().SetByte(0, 8, 1));
    m_doc->SetModifiedFlag();
    WriteFileText(Path("o.t"), IntelRecord(0, 0, {7}) + kIntelEnd);
    ::rename(Path("o.t").c_str(), Path("o.hex").c_str());
    m_ui.answers.push_back(IDNO);
    // Now there are edits to lose. No keeps the 8 and makes the call return false, as nothing was
    // read.
    EXPECT_FALSE(m_doc->OpenedAgain());
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{8}));
}

// A save onto the window's own file that another program replaced asks first; No writes
// nothing, Yes keeps the other program's file as the backup.
TEST_F(ObjDocTest, SaveOverAFileAnotherProgramSavedAsks) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "s.hex");
    const std::string theirs = IntelRecord(0, 0, {2}) + kIntelEnd;
    WriteFileText(Path("s.t"), theirs);
    ::rename(Path("s.t").c_str(), Path("s.hex").c_str());
    m_ui.answers.push_back(IDNO);
    EXPECT_FALSE(m_doc->OnFileSave());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              Format(Text(IDS_SAVE_OVER_CHANGED).c_str(), Path("s.hex").c_str()) + " " +
                  Text(IDS_SAVE_OVER_KEEPS) + Path("s.BAK") + ".");
    // No is the default button, so pressing Enter without reading does not write over the other
    // program's file.
    EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ReadFileText(Path("s.hex")), theirs);
    EXPECT_FALSE(std::filesystem::exists(Path("s.BAK")));
    m_ui.answers.push_back(IDYES);
    EXPECT_TRUE(m_doc->OnFileSave());
    // The window was not edited, so what lands in the file is the 1 it read at the start, not the
    // 2 it never took in.
    EXPECT_EQ(ReadFileText(Path("s.hex")), IntelRecord(0, 0, {1}) + kIntelEnd);
    EXPECT_EQ(ReadFileText(Path("s.BAK")), theirs);
    // Saved, the window holds its file again: the next save asks nothing.
    EXPECT_TRUE(m_doc->OnFileSave());
    // Still the two boxes answered above. The save has to take note of the file it wrote, or it
    // would see its own work as another program's.
    EXPECT_EQ(m_ui.boxes.size(), 2u);
}

TEST_F(ObjDocTest, ReloadReadsTheNewContents) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "r.hex");
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{1}));
    // Writes behind the single byte the file has. The reload drops this edit without asking, and
    // address 1 then shows the 3 from the file.
    EXPECT_TRUE(m_doc->GetObjFile().SetByte(1, 9, 1));
    WriteFileText(Path("r.hex"), IntelRecord(0, 0, {2, 3}) + kIntelEnd);
    EXPECT_TRUE(m_doc->ReloadFile());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{2, 3}));
}

TEST_F(ObjDocTest, ReloadAfterAReadingErrorReadsTheCorrectedFile) {
    // The record breaks off after four digits, so the first read fails; the reload must start
    // again from the file and not from that failure.
    OpenText(":0400", FORMAT_INTEL_HEX, "e.hex");
    ASSERT_EQ(ReadState(), READ_ERROR);
    WriteFileText(Path("e.hex"), IntelRecord(0, 0, {5}) + kIntelEnd);
    m_doc->ReloadFile();
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{5}));
    EXPECT_EQ(ReadState(), READ_OPEN);
}

// A save over a file another program replaced that then fails (the backup's name taken by a
// folder on the way): the other program's file stays, and the window still reads the file it
// read, not whatever its name holds.
TEST_F(ObjDocTest, ASaveThatFailsKeepsTheWindowOnTheFileItRead) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "f.hex");
    const std::string theirs = IntelRecord(0, 0, {2}) + kIntelEnd;
    WriteFileText(Path("f.t"), theirs);
    ::rename(Path("f.t").c_str(), Path("f.hex").c_str());
    // Answers the question whether to save over the changed file, so that the save gets as far as
    // the step that fails.
    m_ui.answers = {IDYES};
    // The hook runs once the new contents are written and before the old file becomes the backup.
    // A folder that is not empty then stands at the backup's name, and a file cannot be renamed
    // over it.
    CObjFile::SetSaveStepHook([this](CObjFile::SaveStep step) {
        if (step == CObjFile::SaveStep::Written)
            std::filesystem::create_directories(Path("f.BAK/kept"));
    });
    EXPECT_FALSE(m_doc->OnFileSave());
    // The hook is static and holds a pointer to this fixture, so left in place it would be called
    // in a later test with a fixture that is gone.
    CObjFile::SetSaveStepHook(nullptr);
    EXPECT_EQ(ReadFileText(Path("f.hex")), theirs);
    CObjFileRead& reader = *m_doc->GetObjFile().GetReader();
    // Throws away the pages in the swap file and the known range, so the next read has to go to
    // the file. The answer 1 then shows which file the reader still holds, since the name now
    // leads to a file with 2.
    reader.DiscardSwappedPages();
    reader.ResetRange();
    EXPECT_EQ(Bytes(0, 1), (std::vector<uint8_t>{1}));
    // A failed save does not settle the other program's version, so the window can still be asked
    // about it.
    EXPECT_TRUE(m_doc->IsFileChangedOnDisk());
}

// Another program renames its file over the name while the window is being saved, before the
// old file becomes the backup or just before the new one takes the name: its file stays at the
// name, the window is not written over it and it never becomes the backup; one box says so.
// Saved again, the window asks first (it was changed under it).
TEST_F(ObjDocTest, AnotherSaveThatLandsDuringASaveIsKept) {
    for (const CObjFile::SaveStep step :
         {CObjFile::SaveStep::Written, CObjFile::SaveStep::BackedUp}) {
        SCOPED_TRACE(step == CObjFile::SaveStep::Written ? "written" : "backed up");
        // The second round uses the same names, and a backup left by the first one would confuse
        // the check on what became the backup.
        std::filesystem::remove(Path("race.BAK"));
        OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "race.hex");
        // Taken before the edit, so this is the file the save starts over, with 1 at address 0,
        // and not what the window would write.
        const std::string ours = ReadFileText(Path("race.hex"));
        ASSERT_TRUE(m_doc->GetObjFile().SetByte(0, 7, 1));
        m_doc->SetModifiedFlag();
        const std::string theirs = IntelRecord(0, 0, {2}) + kIntelEnd;
        CObjFile::SetSaveStepHook([&](CObjFile::SaveStep reached) {
            // The hook is called at each step of the save; only the step under test lets the other
            // program in.
            if (reached != step)
                return;
            WriteFileText(Path("race.t"), theirs);
            ::rename(Path("race.t").c_str(), Path("race.hex").c_str());
        });
        m_ui.boxes.clear();
        EXPECT_FALSE(m_doc->OnFileSave());
        CObjFile::SetSaveStepHook(nullptr);
        EXPECT_EQ(ReadFileText(Path("race.hex")), theirs);
        // Only the file the save began over may be the backup.
        if (std::filesystem::exists(Path("race.BAK"))) {
            EXPECT_EQ(ReadFileText(Path("race.BAK")), ours);
        }
        // A save that gives up must not leave this file behind in the user's folder.
        EXPECT_FALSE(std::filesystem::exists(Path("race.$QP")));
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text,
                  Format(Text(IDS_SAVE_OVERTAKEN).c_str(), Path("race.hex").c_str()));
        // Nothing was written, so the edit exists only in the window and must still count as
        // unsaved.
        EXPECT_TRUE(m_doc->IsModified());
        // Looked at again (its focus back once the box has gone), the window does not ask
        // about the file the box told of: one box, not a refusal and a reload question at once.
        EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
        EXPECT_EQ(m_ui.boxes.size(), 1u);
        // The next save asks before it writes over the other program's file.
        m_ui.answers = {IDNO};
        EXPECT_FALSE(m_doc->OnFileSave());
        ASSERT_EQ(m_ui.boxes.size(), 2u);
        EXPECT_EQ(m_ui.boxes[1].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(ReadFileText(Path("race.hex")), theirs);
        // Clears the flag that the refused save left set, so the next round does not begin with a
        // window that still counts as changed.
        m_doc->SetModifiedFlag(false);
    }
}

// Save As while another program removes the window's folder, with the file the window read:
// the save says, in one box, why it could not write where it was asked; no box before it tells
// the user to save the window's bytes, which is what the user is doing.
TEST_F(ObjDocTest, ASaveAsThatMeetsItsFolderGoneSaysItOnce) {
    const std::string folder = Path("gone");
    std::filesystem::create_directories(folder);
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "gone/w.hex");
    // Takes away the file the window read together with the folder the copy is to go to, so both
    // the source and the target are missing.
    std::filesystem::remove_all(folder);
    m_ui.boxes.clear();
    // The queued name is what the Save As dialog returns. It lies in the missing folder, so the
    // save must fail.
    m_ui.files.push_back(folder + "/copy.hex");
    EXPECT_FALSE(m_doc->OnFileSaveAs());
    ASSERT_EQ(m_ui.boxes.size(), 1u) << m_ui.boxes[0].text;
    // The one box must be about the copy that could not be written; the box about the window's own
    // name would send the user back to what he is already doing.
    EXPECT_NE(m_ui.boxes[0].text,
              Format(Text(IDS_NAME_UNREADABLE).c_str(), (folder + "/w.hex").c_str(),
                     FileErrorText(ENOENT).c_str()));
    // That the window lost its file is not passed over: it goes to the log instead of a box.
    EXPECT_TRUE(Logged("No longer following " + folder + "/w.hex"));
}

// ---- Save -----------------------------------------------------------------------------------

TEST_F(ObjDocTest, SavingANewBufferAsksForANameFromTheTitle) {
    NewPreset() = {true, 4, FORMAT_MOTOROLA_HEX};
    NewDocument();
    m_doc->SetTitle("Long title#2");
    m_ui.files.push_back(Path("chosen.s"));
    EXPECT_TRUE(m_doc->OnFileSave());
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    // The proposal takes the title up to its first space and adds the extension of the buffer's
    // format, so "Long title#2" in Motorola hex becomes "Long.s".
    EXPECT_EQ(m_ui.fileChoices[0].fileName, "Long.s");
    EXPECT_FALSE(m_ui.fileChoices[0].open);
    EXPECT_EQ(m_ui.fileChoices[0].title, Text(IDS_SAVE_AS_TITLE));
    // Path and title change only to the name that was chosen in the end, not to the one proposed.
    EXPECT_EQ(m_doc->GetPathName(), Path("chosen.s"));
    EXPECT_EQ(m_doc->GetTitle(), "chosen.s");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(Logged("Saving " + Path("chosen.s")));
}

TEST_F(ObjDocTest, ChosenFilterSetsTheSaveFormat) {
    NewPreset() = {true, 4, FORMAT_BINARY};
    NewDocument();
    m_ui.files.push_back(Path("out.hex"));
    // The dialog lists the data formats in table order: Binary, Holtek, Intel hex...
    std::string filter;
    CFileParams::BuildFilter(FORMAT_INTEL_HEX, filter);
    EXPECT_TRUE(m_doc->OnFileSaveAs());
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    // The index counts from 1, and the buffer is binary, the first format in the list.
    EXPECT_EQ(m_ui.fileChoices[0].filterIndex, 1);
    EXPECT_NE(m_ui.fileChoices[0].filter.find(Text(IDS_FORMAT_NAME_INTEL_HEX) + " (" + filter +
                                              ")|" + filter + "|"),
              std::string::npos);
}

TEST_F(ObjDocTest, CancelledNameDialogSavesNothing) {
    NewPreset() = {true, 4, FORMAT_BINARY};
    NewDocument();
    // An empty name is how the recorded dialog reports that it was cancelled.
    m_ui.files.push_back("");
    EXPECT_FALSE(m_doc->OnFileSave());
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ObjDocTest, AnotherSaveFormatAsksForANameEvenWithAPath) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "p.hex");
    // Changes the format to save in, while the path still belongs to an Intel hex file. Saving
    // without a question would put Motorola records into p.hex.
    m_doc->GetObjFile().SetFormat(FORMAT_MOTOROLA_HEX);
    m_ui.files.push_back(Path("p.s"));
    EXPECT_TRUE(m_doc->OnFileSave());
    EXPECT_EQ(m_ui.fileChoices.size(), 1u);
    // The file that was opened must be untouched; only the newly chosen name gets the data in the
    // other format.
    EXPECT_EQ(ReadFileText(Path("p.hex")), IntelRecord(0, 0, {1}) + kIntelEnd);
    EXPECT_EQ(ReadFileText(Path("p.s")), SRecord(1, 0, {1}) + "S9030000FC\r\n");
}

TEST_F(ObjDocTest, ReadOnlyFileMakesSaveAskForAName) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "ro.hex");
    ::chmod(Path("ro.hex").c_str(), 0444);
    // The dialog is cancelled, as the test only asks whether it appeared in place of a failing
    // write.
    m_ui.files.push_back("");
    EXPECT_FALSE(m_doc->OnFileSave());
    EXPECT_EQ(m_ui.fileChoices.size(), 1u);
    ::chmod(Path("ro.hex").c_str(), 0644);
}

TEST_F(ObjDocTest, FileSaveWritesToTheDocumentPathWithoutAsking) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "w.hex");
    EXPECT_TRUE(m_doc->GetObjFile().SetByte(0, 7, 1));
    EXPECT_TRUE(m_doc->OnFileSave());
    EXPECT_TRUE(m_ui.fileChoices.empty());
    EXPECT_EQ(ReadFileText(Path("w.hex")), IntelRecord(0, 0, {7}) + kIntelEnd);
    // The contents from before the save stay under the backup name, with the old 1 where the file
    // now has 7.
    EXPECT_EQ(ReadFileText(Path("w.BAK")), IntelRecord(0, 0, {1}) + kIntelEnd);
    // The save replaced the file at the name, yet the window must not take its own work for a
    // change by another program.
    EXPECT_FALSE(m_doc->IsFileChangedOnDisk());
}

// One answer to the question about unsaved changes. The result is what SaveModified returns, true
// meaning that the caller may go on; saved says whether the new byte reached the disk.
struct SaveModifiedCase {
    const char* name;
    int answer;
    bool result;
    bool saved;
};

void PrintTo(const SaveModifiedCase& c, std::ostream* os) { *os << c.name; }

class ObjDocSaveModifiedTest : public ObjDocTest,
                               public ::testing::WithParamInterface<SaveModifiedCase> {};

TEST_P(ObjDocSaveModifiedTest, AnswerDecides) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX, "m.hex");
    // The edit alone makes the document count as changed; the question comes without a call to
    // SetModifiedFlag.
    EXPECT_TRUE(m_doc->GetObjFile().SetByte(0, 2, 1));
    m_ui.answers.push_back(GetParam().answer);
    EXPECT_EQ(m_doc->SaveModified(), GetParam().result);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, Format(Text(IDS_SAVE_CHANGES).c_str(), Path("m.hex").c_str()));
    EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    bool saved = ReadFileText(Path("m.hex")) == IntelRecord(0, 0, {2}) + kIntelEnd;
    EXPECT_EQ(saved, GetParam().saved);
    // Only a finished save clears the flag. After No the caller may go on, but the edit is still
    // unsaved and marked so.
    EXPECT_EQ(m_doc->IsModified(), !GetParam().saved);
}

// No and Cancel both leave the file as it was and differ only in the result: No lets the caller go
// on, Cancel stops it.
INSTANTIATE_TEST_SUITE_P(Answers, ObjDocSaveModifiedTest,
                         ::testing::Values(SaveModifiedCase{"Yes", IDYES, true, true},
                                           SaveModifiedCase{"No", IDNO, true, false},
                                           SaveModifiedCase{"Cancel", IDCANCEL, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjDocTest, UnchangedDocumentIsNotOffered) {
    OpenText(IntelRecord(0, 0, {1}) + kIntelEnd, FORMAT_INTEL_HEX);
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(ObjDocTest, FailedSaveKeepsThePathAndTheModifiedFlag) {
    NewPreset() = {true, 4, FORMAT_BINARY};
    NewDocument();
    // The folders do not exist and the save must not create them, so opening the file fails with
    // ENOENT.
    std::string nowhere = Path("no/such/folder/x.bin");
    EXPECT_FALSE(m_doc->DoSave(nowhere.c_str(), true));
    // The document takes the new path only after the save has worked; otherwise the next save
    // would go to a file that does not exist.
    EXPECT_TRUE(m_doc->GetPathName().empty());
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{Text(IDS_CANT_OPEN_SAVE_FILE) + ": " +
                                                      Path("no/such/folder/x.bin") + " (" +
                                                      std::strerror(ENOENT) + ")"});
}

// ---- Close ------------------------------------------------------------------------------------

// A closed document is let go by every controller that holds it: the one registered for its
// family, one registered for no family, and one given a number that no family row has (a
// family whose controller missed its registration). None is left with a pointer to it.
TEST_F(ObjDocTest, CloseLogsTheSourceAndReachesEveryControllerThatHoldsIt) {
    CFakeController registered;
    // Not given to SetFamilyController at all, yet the close must reach it too, so walking the
    // family table would not be enough.
    CFakeController unregistered;
    CFakeController beyondTheRows;
    CFakeController holdingAnother;
    SetFamilyController(FAMILY_VIREO, &registered);
    // The rows end at kFamilyCount - 1, so this number is one past the last. The lookup below
    // gives nothing back for it, and still the controller may not keep the closed document.
    SetFamilyController(kFamilyCount, &beyondTheRows);
    EXPECT_EQ(GetFamilyController(kFamilyCount), nullptr);
    // The file cannot be read to its end, which shows that closing and its log line do not depend
    // on a good read.
    OpenText(":0400", FORMAT_INTEL_HEX, "c.hex");
    CObjDoc other;
    for (CFakeController* controller : {&registered, &unregistered, &beyondTheRows})
        controller->current = m_doc.get();
    // Guards against the opposite mistake, clearing every controller: one that shows a different
    // document must keep it.
    holdingAnother.current = &other;
    m_doc->OnCloseDocument();
    EXPECT_TRUE(Logged("Closing " + Path("c.hex") + "\r\n"));
    // Closing lets go of the reader while the document object itself still exists, so code that
    // runs after the close has to expect a null reader.
    EXPECT_EQ(m_doc->GetObjFile().GetReader(), nullptr);
    for (CFakeController* controller : {&registered, &unregistered, &beyondTheRows})
        EXPECT_EQ(controller->current, nullptr);
    EXPECT_EQ(holdingAnother.current, &other);
}

TEST_F(ObjDocTest, CloseWithoutAReaderSaysSo) {
    // Neither made new nor opened, so the document has no reader and no path that the log line
    // could name.
    m_doc = std::make_unique<CObjDoc>();
    m_doc->OnCloseDocument();
    EXPECT_TRUE(Logged("Closing - file didn't exist\r\n"));
}

TEST_F(ObjDocTest, WarningsSwitchTheViewsToTheInformation) {
    CRecordingView view;
    m_doc = std::make_unique<CObjDoc>();
    // Added before the file is opened, because the display modes are set while it opens.
    m_doc->AddView(&view);
    FileDefaults().SetFormat(FORMAT_INTEL_HEX);
    // The record is good but the end record is missing, which gives a warning and not an error.
    WriteFileText(Path("w.hex"), IntelRecord(0, 0, {1}));
    m_doc->OpenFile(Path("w.hex").c_str());
    // The order counts: the view is first put into mode 1, and the warning then moves it to mode
    // 2, where it stays.
    EXPECT_EQ(view.modes, (std::vector<int>{1, 2}));
    m_doc->RemoveView(&view);
}

} // namespace
