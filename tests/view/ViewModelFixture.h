#pragma once
// An object view's model without a window, over a document opened from a file the test writes
// or made new at a size, with a recording user interface.

#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "view/ObjViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ViewModelFixture : public ::testing::Test {
protected:
    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 14;
    static constexpr int kRows = 18;

    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override {
        m_model.reset();
        m_doc.reset();
        NewPreset() = {};
    }

    // A document opened from a file of these contents.
    CObjViewModel& Open(const std::string& name, const std::string& contents) {
        m_model.reset();
        m_path = MakeTestFolder("files") + name;
        WriteFileText(m_path, contents);
        m_doc = std::make_unique<CObjDoc>();
        EXPECT_TRUE(m_doc->OpenFile(m_path.c_str()));
        return Make();
    }
    // A new document of that many bytes (File New), or from a device read without a size.
    CObjViewModel& New(uint32_t size, bool preset = true) {
        m_model.reset();
        NewPreset() = {preset, size, FORMAT_BINARY};
        m_doc = std::make_unique<CObjDoc>();
        m_doc->OnNewDocument();
        return Make();
    }
    CObjViewModel& Make() {
        m_model = std::make_unique<CObjViewModel>(*m_doc);
        m_model->SetMetrics(kCharWidth, kLineHeight, 600, kRows * kLineHeight);
        return *m_model;
    }
    CObjFile& Buffer() { return m_doc->GetObjFile(); }

    CRecordingUi m_ui;
    std::string m_path;
    std::unique_ptr<CObjDoc> m_doc;
    std::unique_ptr<CObjViewModel> m_model;
};
