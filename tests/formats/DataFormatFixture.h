#pragma once
// A fixture for the format readers and writers: it writes a source file, opens it in a
// format through the buffer's own open, and reads back what the buffer holds; or it builds an
// image in a buffer without file and saves it through the format's writer. srecord's srec_cat
// serves as the independent peer for the formats it knows.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ByteMap = std::map<uint32_t, uint8_t>;

struct FileSettings {
    int byteSelect = 0;
    int polarity = 0;
    uint32_t fileAddress = 0;
};

class DataFormatTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = MakeTestFolder("format"); }

    // Writes contents to a source file, opens it in the format with the settings and parses
    // it; returns the read state (0 with data, 1 after an error, ...).
    int Load(int format, const std::string& contents, FileSettings settings = {});
    // Opens a file that exists already.
    int LoadFile(int format, const std::string& path, FileSettings settings = {});
    // Parses the open source again with the same reader, as a reload does.
    int Reparse();

    // The defined bytes of [low, high] (the buffer's range when not given).
    ByteMap Defined();
    ByteMap Defined(uint32_t low, uint32_t high);
    std::string Description() const { return m_buffer->GetDescription(); }
    std::vector<std::string> Errors() const { return m_ui.Errors(); }
    // Whether a message shown is the failed load's message about the source Load wrote: the
    // message, then the file (and, in brackets, what in it stopped the load).
    bool IsAboutSource(const std::string& shown, const std::string& message) const {
        const std::string head =
            message + (!message.empty() && message.back() == '.' ? " " : ": ") + Path("source.in");
        return shown == head || shown.rfind(head + " (", 0) == 0;
    }

    // A buffer without file holding the bytes, its range from their lowest to their highest
    // address (or the range given); holes read as the fill 0xFF.
    void MakeImage(const ByteMap& bytes, int format = 4);
    void MakeImage(const ByteMap& bytes, uint32_t low, uint32_t high, int format = 4);
    // Saves the buffer in a format to a file of the folder; false when the save failed.
    bool Save(int format, std::string& text, const std::string& name = "saved.out");
    std::string SavedPath(const std::string& name = "saved.out") const { return m_folder + name; }

    // Runs a shell command in the test's folder; its exit status.
    int Run(const std::string& command) const;
    // The bytes srec_cat finds in a file of its format (given as its option, "-tektronix").
    ByteMap ReadWithSrecord(const std::string& path, const std::string& format) const;
    // A file srec_cat writes from the bytes in its format, with extra output options.
    std::string WriteWithSrecord(const ByteMap& bytes, const std::string& format,
                                 const std::string& extra = {}) const;

    std::string Path(const std::string& name) const { return m_folder + name; }

    CRecordingUi m_ui;
    std::unique_ptr<CObjFile> m_buffer;
    std::string m_folder;
};

// Bytes from a start address.
ByteMap BytesAt(uint32_t start, const std::vector<uint8_t>& values);
// A run of count bytes from a start address, each value a function of its address.
ByteMap Ramp(uint32_t start, uint32_t count, uint8_t seed = 0);
// Two maps together (the second wins where they meet).
ByteMap Join(ByteMap a, const ByteMap& b);
