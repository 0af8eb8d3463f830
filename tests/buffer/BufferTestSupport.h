#pragma once
// A small record format that exists only to drive the page store, a writer that records
// what the save loop hands it, a recording document, and a fixture that builds a buffer
// on a source written by the test.
//
// Record format: one record a line, ":" then four hex bytes of address, one hex byte of
// count and that many hex data bytes, e.g. ":000001000312AB34".

#include "buffer/ObjFile.h"
#include "buffer/ObjFileOwner.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "platform/CurrentDevice.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTestRecordRead : public CObjFileRead {
public:
    CTestRecordRead(CObjFile* buffer, const char* path, int format) : CObjFileRead(buffer, path) {
        SetFormat(format);
    }

    // Returned by every parse instead of parsing, when not 0.
    int forcedResult = PARSE_OK;
    std::vector<std::pair<int, int>> parses;

protected:
    int ParsePages(int firstPage, int secondPage) override {
        parses.emplace_back(firstPage, secondPage);
        if (forcedResult != PARSE_OK)
            return forcedResult;
        const bool whole = firstPage < 0 && secondPage < 0;
        SeekTo(0);
        for (int c = ReadChar(); c >= 0; c = ReadChar()) {
            if (c != ':')
                continue;
            uint8_t a[4];
            uint8_t count = 0;
            for (uint8_t& b : a)
                if (int r = ReadHexByte(b))
                    return r;
            if (int r = ReadHexByte(count))
                return r;
            uint32_t address = uint32_t{a[0]} << 24 | uint32_t{a[1]} << 16 | a[2] << 8 | a[3];
            for (uint32_t j = 0; j < count; ++j) {
                uint8_t value = 0;
                if (int r = ReadHexByte(value))
                    return r;
                if (whole) {
                    // Whole-file parsers store straight into the resident window.
                    uint32_t k = address + j;
                    if (k < GetBuffer()->GetWindowSize()) {
                        GetDataBuffer()[k] = value;
                        GetMaskBuffer()[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
                    }
                } else {
                    StoreByte(value, address + j, firstPage >= 0, secondPage >= 0);
                }
            }
            if (!IsRangeKnown() && count > 0)
                GetBuffer()->IncludeRange(address, address + count - 1);
        }
        return PARSE_OK;
    }
};

// One record line for the test format.
inline std::string Record(uint32_t address, const std::vector<uint8_t>& bytes) {
    char head[16];
    std::snprintf(head, sizeof head, ":%08X%02X", address, static_cast<unsigned>(bytes.size()));
    std::string line = head;
    for (uint8_t b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line + "\n";
}

// Records every call of the save loop; the data and the defined bits as the writer sees them.
class CRecordingWrite : public CObjFileWrite {
public:
    struct Chunk {
        uint32_t count;
        std::vector<uint8_t> data;
        std::vector<bool> defined;
    };

    CRecordingWrite(CObjFile* buffer, int format) : CObjFileWrite(buffer) { SetFormat(format); }

    int BeginData(uint32_t low, uint32_t high) override {
        begins.emplace_back(low, high);
        return OpenOutput() ? 1 : 0;
    }
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override {
        Chunk chunk{count, std::vector<uint8_t>(data, data + count), {}};
        for (uint32_t i = 0; i < count; ++i)
            chunk.defined.push_back(!mask || (mask[i / 8] >> (i % 8) & 1));
        chunks.push_back(std::move(chunk));
        return 1;
    }
    int End() override {
        ++ends;
        return CloseOutput();
    }

    std::vector<std::pair<uint32_t, uint32_t>> begins;
    std::vector<Chunk> chunks;
    int ends = 0;
};

class CRecordingOwner : public IObjFileOwner {
public:
    void SetModifiedFlag(bool value) override { modified = value; }
    void SetDisplayMode(int mode) override { displayModes.push_back(mode); }
    bool modified = false;
    std::vector<int> displayModes;
};

class CFakeDevice : public ICurrentDevice {
public:
    bool HasDeviceType() const override { return typeSet; }
    uint16_t GetDataMask() const override { return mask; }
    int GetWidthCode() const override { return width; }
    int GetFileKind() const override { return 3; }
    int GetDefaultFormat() const override { return 3; }
    bool typeSet = true;
    uint16_t mask = 0xFFFF;
    int width = 0;
};

class BufferTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_buffer.reset();
        for (int family = 1; family <= 4; ++family)
            SetFamilyDevice(family, nullptr);
        Shell() = CShellState{};
    }

    // A buffer on a source of records (none: a buffer without file).
    void Open(const std::string& records, int format = FORMAT_BINARY, bool withSource = true) {
        m_path.clear();
        if (withSource) {
            m_path = MakeTestFolder("source") + "source.rec";
            WriteFileText(m_path, records);
        }
        m_buffer = std::make_unique<CObjFile>();
        m_buffer->SetDocument(&m_owner);
        auto reader = std::make_unique<CTestRecordRead>(
            m_buffer.get(), withSource ? m_path.c_str() : nullptr, format);
        m_reader = reader.get();
        m_buffer->AttachReader(std::move(reader));
        m_buffer->SetFormat(format);
        ASSERT_TRUE(m_buffer->AllocWindow(format, withSource, m_reader->GetLength()));
    }
    void OpenNew(int format = FORMAT_BINARY) { Open({}, format, false); }

    bool SwapFileExists(uint32_t page) const {
        return std::ifstream(m_buffer->GetSwapFilePath(page)).good();
    }

    CRecordingUi m_ui;
    CRecordingOwner m_owner;
    std::unique_ptr<CObjFile> m_buffer;
    CTestRecordRead* m_reader = nullptr;
    std::string m_path;
};
