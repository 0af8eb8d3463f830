#pragma once
// Object windows for the view's tests: a document opened from a file the test writes (binary,
// Intel hex with gaps, JEDEC, or a JAM/STAPL text through a small text reader), shown in its
// frame with the keyboard focus, and the keys and clicks a user would give it.

#include "app/ChildFrameObj.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/ShellState.h"
#include "tests/support/DrawnText.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "view/ObjView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A JAM/STAPL source as the view sees one: the whole text in a resident window.
class CTextSourceRead : public CObjFileRead {
public:
    CTextSourceRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
        SetFormat(FORMAT_JAM);
    }

protected:
    int ParsePages(int, int) override {
        SeekTo(0);
        uint32_t n = 0;
        const uint32_t size = GetBuffer()->GetWindowSize();
        for (int c = ReadChar(); c >= 0 && n < size; c = ReadChar(), ++n) {
            GetDataBuffer()[n] = static_cast<uint8_t>(c);
            GetMaskBuffer()[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
        }
        if (n > 0)
            GetBuffer()->IncludeRange(0, n - 1);
        return PARSE_OK;
    }
};

// Intel hex records of the blocks (each below 64 KiB), so the bytes between them are undefined.
inline std::string IntelHex(const std::map<uint32_t, std::vector<uint8_t>>& blocks) {
    std::string text;
    char line[80];
    for (const auto& [address, bytes] : blocks)
        for (size_t at = 0; at < bytes.size(); at += 16) {
            const size_t n = std::min<size_t>(16, bytes.size() - at);
            const uint32_t a = address + static_cast<uint32_t>(at);
            unsigned sum = static_cast<unsigned>(n) + (a >> 8 & 0xFF) + (a & 0xFF);
            std::snprintf(line, sizeof line, ":%02X%04X00", static_cast<unsigned>(n), a & 0xFFFF);
            text += line;
            for (size_t i = 0; i < n; ++i) {
                std::snprintf(line, sizeof line, "%02X", bytes[at + i]);
                text += line;
                sum += bytes[at + i];
            }
            std::snprintf(line, sizeof line, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            text += line;
        }
    return text + ":00000001FF\n";
}

inline std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Bytes 0, 1, 2, ... n - 1 (modulo 256).
inline std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

class ObjViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override {
        m_frame.reset();
        m_doc.reset();
        Shell() = CShellState{};
    }

    // Opens a file of that name and contents in an object window.
    CObjView& Open(const std::string& name, const std::string& contents, int width = WIDTH_BYTE) {
        m_frame.reset();
        m_path = MakeTestFolder("files") + name;
        WriteFileText(m_path, contents);
        m_doc = std::make_unique<CObjDoc>();
        EXPECT_TRUE(m_doc->OpenFile(m_path.c_str()));
        m_doc->GetObjFile().SetDataWidth(width);
        return Show();
    }
    CObjView& OpenJam(const std::string& text) {
        m_frame.reset();
        m_path = MakeTestFolder("files") + "design.jam";
        WriteFileText(m_path, text);
        m_doc = std::make_unique<CObjDoc>();
        CObjFile& buffer = m_doc->GetObjFile();
        buffer.AttachReader(std::make_unique<CTextSourceRead>(&buffer, m_path.c_str()));
        buffer.SetFormat(FORMAT_JAM);
        EXPECT_TRUE(buffer.AllocWindow(FORMAT_JAM, true, buffer.GetReader()->GetLength()));
        m_doc->SetPathName(m_path);
        return Show();
    }
    CObjView& Show() {
        m_frame = std::make_unique<CChildFrameObj>(*m_doc);
        m_frame->show();
        m_frame->activateWindow();
        View().setFocus();
        GuiTest::WaitUntil([this] { return View().hasFocus(); });
        return View();
    }

    CObjView& View() { return *m_frame->GetView(); }
    CObjViewModel& Model() { return View().Model(); }
    CObjFile& Buffer() { return m_doc->GetObjFile(); }
    QString Pane(int index) { return m_frame->Pane(index)->text(); }
    // The texts the view draws, one an item, in drawing order.
    QStringList Shown() { return GuiTest::DrawnTexts(*View().viewport()); }

    void Type(const QString& keys) { QTest::keyClicks(&View(), keys); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&View(), key, modifiers);
    }
    void EnableEdit() {
        m_frame->EnableEdit()->click();
        ASSERT_TRUE(Buffer().GetEditFlag());
    }
    // Moves the mouse with the left button held.
    void DragTo(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, View().viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View().viewport(), &move);
    }
    // The pixel centre of a character cell.
    QPoint CellCentre(int column, int row) {
        return {3 + column * View().CharWidth() + View().CharWidth() / 2,
                row * View().LineHeight() + View().LineHeight() / 2};
    }
    void Snap(const std::string& name) {
        QApplication::processEvents();
        GuiTest::Screenshot(*m_frame, name);
    }

    CRecordingUi m_ui;
    std::string m_path;
    std::unique_ptr<CObjDoc> m_doc;
    std::unique_ptr<CChildFrameObj> m_frame;
};
