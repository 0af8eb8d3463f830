#pragma once
// A private program folder for transform-file tests, with helpers to place files in it.

#include "devices/TransformFileWriter.h"
#include "devices/XformTypes.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class XformFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_dataDir.emplace(m_folder);
    }

    std::string Path(const std::string& name) const { return m_folder + name; }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& image) {
        ASSERT_TRUE(CTransformFileWriter::Save(Path(name), image));
    }

    // A one-file library holding `entries` up to `highest`.
    void WriteLibrary(const XformEntryMap& entries, unsigned highest) {
        WriteFile(kTransformLibraryFile, CTransformFileWriter::LibraryFile(entries, highest, true));
    }
    void WriteEMaps(const XformEntryMap& entries, unsigned highest) {
        WriteFile(kEMapFile, CTransformFileWriter::EMapFile(entries, highest));
    }

    // Descriptors of one character, most significant bit first, each naming a bit index.
    static std::vector<XformDescriptor> Words(std::initializer_list<uint16_t> words) {
        std::vector<XformDescriptor> out;
        for (uint16_t w : words)
            out.push_back({w, 0});
        return out;
    }

    CRecordingUi ui;
    std::string m_folder;
    std::optional<CScopedDataDir> m_dataDir;
};
