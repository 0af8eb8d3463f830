// The device-data files: their source and builder, and the reader's checks of every
// directory entry against the file.

#include "controllers/DeviceDataFile.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceTables.h"
#include "platform/ShellState.h"
#include "tests/controllers/DeviceDataTestFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "tools/devdatabuild/DeviceDataSource.h"
#include <functional>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The stream is a temporary that is closed at the end of its statement, so the file is complete on
// disk before the path is returned.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::string path = MakeTestFolder("ddf") + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// ---- The source and its builder --------------------------------------------------------------

TEST(DeviceDataSourceTest, RecordsBuildIntoFilesTheReaderTakesBack) {
    // Record numbers and counts are decimal here, the pairs after bytes are hexadecimal without a
    // prefix, and a fill value may carry 0x. Record 1 is left out on purpose, to leave a gap below
    // the highest number.
    const std::string text = "# sample\n"
                             "file QE4R.BIN\n"
                             "record 2\n"
                             "    text \"AB\"\n"
                             "    bytes 01 ff\n"
                             "    fill 3 0x7E\n"
                             "file QE4X.BIN\n"
                             "record 9\n"
                             "    bytes 00\n";
    CDeviceDataSource source;
    ASSERT_TRUE(source.Parse(text, "sample.qdd")) << source.Error();
    const std::string folder = MakeTestFolder("built");
    ASSERT_TRUE(source.WriteFiles(folder)) << source.Error();

    CDeviceDataFile r;
    ASSERT_EQ(r.Open(folder + "QE4R.BIN"), CDeviceDataFile::DDF_OK);
    EXPECT_EQ(r.GetVersion(), 0);
    EXPECT_EQ(r.GetHighest(), 2);
    Bytes data;
    EXPECT_EQ(r.ReadRecord(2, data), CDeviceDataFile::DDF_OK);
    // The statements of a record are joined in their order without anything between them: 2
    // characters, 2 bytes and 3 fill bytes make 7.
    EXPECT_EQ(data, (Bytes{'A', 'B', 0x01, 0xFF, 0x7E, 0x7E, 0x7E}));
    EXPECT_EQ(r.ReadRecord(1, data), CDeviceDataFile::DDF_INVALID); // no such record

    CDeviceDataFile x;
    ASSERT_EQ(x.Open(folder + "QE4X.BIN"), CDeviceDataFile::DDF_OK);
    EXPECT_EQ(x.GetHighest(), 9);
    EXPECT_EQ(x.ReadRecord(9, data), CDeviceDataFile::DDF_OK);
    // The vector was used for the other file before, so this single byte also shows that a read
    // does not append to what was there.
    EXPECT_EQ(data, Bytes{0x00});
}

TEST(DeviceDataSourceTest, FaultsNameTheirLine) {
    // Each text is faulty in one place, and the whole message is compared, line number included. A
    // record without data is reported at its own record line, although this is noticed only at the
    // next record, the next file or the end of the text.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"record 1\n", "sample.qdd:1: a record before any file"},
        {"file QE4Z.BIN\n", "sample.qdd:1: expected: file QE4R.BIN or file QE4X.BIN"},
        {"file QE4R.BIN\nrecord 0\n", "sample.qdd:2: expected: record N, N from 1 to 255"},
        {"file QE4R.BIN\nrecord 256\n", "sample.qdd:2: expected: record N, N from 1 to 255"},
        {"file QE4R.BIN\nrecord 1\nbytes 01\nrecord 1\n",
         "sample.qdd:4: record 1 of QE4R.BIN is given twice"},
        {"file QE4R.BIN\nrecord 1\nrecord 2\nbytes 01\n",
         "sample.qdd:2: record 1 of QE4R.BIN holds no data"},
        {"file QE4R.BIN\nrecord 1\nfile QE4X.BIN\n",
         "sample.qdd:2: record 1 of QE4R.BIN holds no data"},
        {"file QE4R.BIN\nrecord 1\n", "sample.qdd:2: record 1 of QE4R.BIN holds no data"},
        {"file QE4R.BIN\nbytes 01\n", "sample.qdd:2: data outside any record"},
        {"file QE4R.BIN\nrecord 1\nbytes 1\n", "sample.qdd:3: \"1\" is not a hexadecimal pair"},
        {"file QE4R.BIN\nrecord 1\nfill 2 256\n",
         "sample.qdd:3: expected: fill COUNT VALUE, VALUE a byte"},
        {"file QE4R.BIN\nrecord 1\ntext AB\n", "sample.qdd:3: expected: text \"characters\""},
        {"file QE4R.BIN\nrecord 1\nblob 01\n", "sample.qdd:3: unknown statement \"blob\""},
        {"# nothing\n", "sample.qdd: no files"},
    };
    for (const auto& c : cases) {
        // A new source for each case keeps an earlier error from passing as the present one.
        CDeviceDataSource source;
        EXPECT_FALSE(source.Parse(c.text, "sample.qdd")) << c.text;
        EXPECT_EQ(source.Error(), c.error) << c.text;
    }
}

// ---- The reader ----------------------------------------------------------------------------

TEST(DeviceDataFileTest, EveryEntryIsCheckedAgainstTheFile) {
    const Bytes good = ThreeRecords();
    // Record n has its directory entry at n times the entry size, the header taking the place of
    // entry 0. An entry begins with the 32-bit offset, and the size follows 4 bytes later, hence
    // the record3 + 4 below.
    const uint32_t record3 = 3 * CDeviceDataFile::kEntrySize;
    const struct {
        const char* name;
        // Changes a copy of the good file before it is opened; cases that leave it alone test the
        // record number or an entry that is already unusable, such as record 2 with its size of 0.
        // The wrapping case adds the size 40 to 0xFFFFFFF0, which in 32 bits gives 0x18, an end
        // that would seem to lie inside the file. In the cut directory 20 bytes remain, while
        // entry 3 starts at 24 or later, since an entry has at least 8 bytes.
        std::function<void(Bytes&)> damage;
        uint32_t n;
        int status;
    } cases[] = {
        {"a whole record", [](Bytes&) {}, 3, CDeviceDataFile::DDF_OK},
        {"version 1", [](Bytes& b) { b[0] = 1; }, 3, CDeviceDataFile::DDF_INVALID},
        {"highest record 0", [](Bytes& b) { b[2] = 0; }, 1, CDeviceDataFile::DDF_INVALID},
        {"record 0", [](Bytes&) {}, 0, CDeviceDataFile::DDF_INVALID},
        {"above the highest", [](Bytes&) {}, 4, CDeviceDataFile::DDF_INVALID},
        {"size 0", [](Bytes&) {}, 2, CDeviceDataFile::DDF_INVALID},
        {"size 0xFFFFFFFF", [&](Bytes& b) { Put32(b, record3 + 4, 0xFFFFFFFF); }, 3,
         CDeviceDataFile::DDF_INVALID},
        {"cut one byte short", [](Bytes& b) { b.pop_back(); }, 3, CDeviceDataFile::DDF_INVALID},
        {"offset past the end", [&](Bytes& b) { Put32(b, record3, uint32_t(b.size())); }, 3,
         CDeviceDataFile::DDF_INVALID},
        {"offset and size wrap round", [&](Bytes& b) { Put32(b, record3, 0xFFFFFFF0); }, 3,
         CDeviceDataFile::DDF_INVALID},
        {"directory cut", [](Bytes& b) { b.resize(20); }, 3, CDeviceDataFile::DDF_INVALID},
        {"header cut", [](Bytes& b) { b.resize(2); }, 1, CDeviceDataFile::DDF_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a fresh copy so that the damage of one case does not carry over into the next.
        Bytes image = good;
        c.damage(image);
        CDeviceDataFile file;
        // Open succeeds even for a file cut to 2 bytes or with a wrong version; those faults come
        // out only in ReadRecord, so callers must check its status too.
        ASSERT_EQ(file.Open(WriteFile("QE4R.BIN", image)), CDeviceDataFile::DDF_OK);
        Bytes data;
        EXPECT_EQ(file.ReadRecord(c.n, data), c.status);
        // A refused read leaves the vector empty, with no partial data from the file.
        EXPECT_EQ(data.size(), c.status == CDeviceDataFile::DDF_OK ? 40u : 0u);
    }
    CDeviceDataFile missing;
    EXPECT_EQ(missing.Open(MakeTestFolder("none") + "QE4R.BIN"), CDeviceDataFile::DDF_CANT_OPEN);
}

TEST(DeviceDataFileTest, EverySampleDeviceOfAVireoNamesRecordsTheFilesHold) {
    // Has to stand before the database is opened, as it directs the search for data files to the
    // built ones until the test ends.
    CScopedDataDir data(BuiltDataFolder());
    CDeviceDatabase database;
    ASSERT_TRUE(database.OpenQuiet());
    CDeviceDataFile r, x;
    ASSERT_EQ(r.Open(BuiltDataFolder() + "/QE4R.BIN"), CDeviceDataFile::DDF_OK);
    ASSERT_EQ(x.Open(BuiltDataFolder() + "/QE4X.BIN"), CDeviceDataFile::DDF_OK);
    DeviceRecord record;
    uint32_t vireoDevices = 0;
    // Records count from 1, and the loop ends at the first number ReadRecord refuses.
    for (uint32_t i = 1; database.ReadRecord(i, record); ++i) {
        // ModelSupport is a mask with a bit for each model; devices without the Vireo's bit are
        // skipped, as their two numbers are not checked against these files.
        if (!(record.ModelSupport & ModelSupportBit(MODEL_VIREO)))
            continue;
        ++vireoDevices;
        Bytes data;
        // The two numbers belong to different files: ExtensionNumber selects a record in QE4R.BIN
        // and LogicNumber one in QE4X.BIN.
        EXPECT_EQ(r.ReadRecord(record.ExtensionNumber, data), CDeviceDataFile::DDF_OK)
            << record.GetName();
        EXPECT_EQ(x.ReadRecord(record.LogicNumber, data), CDeviceDataFile::DDF_OK)
            << record.GetName();
    }
    // Without a lower bound the test would also pass if the loop had found no device at all.
    EXPECT_GT(vireoDevices, 50u);
}

TEST(DeviceDataFileTest, SampleFilesHoldTheRecordsOfTheSampleDevices) {
    // The first pair is spelled out so that the type of the list can be deduced; the second then
    // converts to it.
    for (const auto& [name, highest] : {std::pair{"QE4R.BIN", 8}, {"QE4X.BIN", 9}}) {
        CDeviceDataFile file;
        ASSERT_EQ(file.Open(BuiltDataFolder() + "/" + name), CDeviceDataFile::DDF_OK) << name;
        // An ASSERT, because the number bounds the loop below. The directory could have gaps, so
        // each number from 1 to the highest is read: 8 records in the one file and 9 in the other.
        ASSERT_EQ(file.GetHighest(), highest) << name;
        for (int n = 1; n <= highest; ++n) {
            Bytes data;
            EXPECT_EQ(file.ReadRecord(uint32_t(n), data), CDeviceDataFile::DDF_OK) << name << n;
        }
    }
}

} // namespace
