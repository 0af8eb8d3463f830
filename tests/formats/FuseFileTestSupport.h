#pragma once
// A fixture that opens a file written by the test in a format, as the program opens it, and
// saves the buffer again; with the texts of the messages the readers and writers show.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "platform/StringTable.h"
#include "tests/buffer/BufferTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

enum : uint32_t {
    MSG_FILE_WRITE_ERROR = 124,
    MSG_FORMAT_MISMATCH = 142,
    MSG_TOO_MANY_FUSES = 144,
    MSG_FUSE_CHECKSUM = 146,
    MSG_CANNOT_SAVE = 402,
};

class FormatFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = MakeTestFolder("files"); }

    // Writes the bytes as a file and opens it in the format, without loading it yet.
    void Open(const std::string& bytes, int format, const std::string& name = "in.dat") {
        m_path = m_folder + name;
        WriteFileText(m_path, bytes);
        m_buffer = std::make_unique<CObjFile>();
        m_buffer->SetDocument(&m_owner);
        m_buffer->Open(format, m_path.c_str());
    }
    // Loads what is open; the read state after the first load.
    int Load() {
        uint8_t* data = nullptr;
        uint8_t* mask = nullptr;
        return m_buffer->GetReader()->GetData(0, 0, &data, &mask);
    }
    int Read(const std::string& bytes, int format) {
        Open(bytes, format);
        return Load();
    }
    // A buffer without file, as a device read makes it.
    void New(int format) {
        m_buffer = std::make_unique<CObjFile>();
        m_buffer->SetDocument(&m_owner);
        m_buffer->Open(format, nullptr);
    }
    // Saves the buffer and gives the bytes written; empty when the save failed.
    std::string Save(const std::string& name = "out.dat") {
        std::string path = m_folder + name;
        if (!m_buffer->Save(path.c_str()))
            return {};
        return ReadFileText(path);
    }

    std::vector<std::string> Errors() const { return m_ui.Errors(); }
    static std::vector<std::string> Message(uint32_t id) { return {LoadString(id)}; }
    // A failed load's message about the file Open wrote, without what stopped the load (shown
    // after it in brackets; see ErrorsWithoutCause).
    std::vector<std::string> LoadMessage(uint32_t id) const {
        return {LoadString(id) + ": " + m_path};
    }
    std::vector<std::string> ErrorsWithoutCause() const {
        std::vector<std::string> errors = Errors();
        for (std::string& error : errors)
            if (size_t cause = error.find(" (", m_path.size());
                cause != std::string::npos && error.back() == ')')
                error.erase(cause);
        return errors;
    }
    // A save's message about the file it could not open, with the system's reason.
    static std::vector<std::string> SaveMessage(const std::string& temporary, int error) {
        return {LoadString(MSG_CANNOT_SAVE) + ": " + temporary + " (" + std::strerror(error) + ")"};
    }

    uint8_t Byte(uint32_t offset) const { return m_buffer->GetData()[offset]; }

    CRecordingUi m_ui;
    CRecordingOwner m_owner;
    std::unique_ptr<CObjFile> m_buffer;
    std::string m_folder;
    std::string m_path;
};
