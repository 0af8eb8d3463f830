// The example scripts of the manual's page on scripts run as they stand on the programmers
// they are written for: taken from the page itself, run in the real main window and job
// report against the emulated programmer, with an operator who answers the prompts and fits
// blank devices. Every device wanted is programmed with the file, and counted once.

#include "controllers/HalcyonCtrl.h"
#include "controllers/VireoCtrl.h"
#include "platform/FileUtil.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordFileMaker.h"
#include "tests/support/ScriptFrameTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

constexpr uint32_t kImageSize = 0x10000;

// The text of the page's example with this id, as the reader sees it.
std::string ManualExample(const std::string& id) {
    std::ifstream page(std::string(QEL_SOURCE_DIR) + "/resources/help/scripts.html");
    std::stringstream text;
    text << page.rdbuf();
    const std::string html = text.str();
    const std::regex example("<pre class=\"example\" id=\"" + id + "\">([^]*?)</pre>");
    std::smatch found;
    if (!std::regex_search(html, found, example))
        return {};
    // The few entities a page may use in a script's text.
    std::string script = found[1].str();
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                                            std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}})
        for (size_t at = script.find(entity); at != std::string::npos;
             at = script.find(entity, at + 1))
            script.replace(at, std::string(entity).size(), character);
    return script;
}

struct Example {
    const char* id;
    int model;
    // How many devices the operator asks for.
    int wanted;
};

class ManualExamples : public ScriptFrameTest, public ::testing::WithParamInterface<Example> {};

TEST_P(ManualExamples, RunAsShownOnTheirProgrammer) {
    const Example& example = GetParam();
    const std::string script = ManualExample(example.id);
    ASSERT_FALSE(script.empty()) << "no example " << example.id << " on the page";
    WriteFileText(folder + "EXAMPLE.SCR", script);
    RecordFileLayout layout;
    layout.size = kImageSize;
    layout.recordLength = 32;
    layout.seed = 12;
    const std::string hex = MakeRecordFile(layout);
    WriteFileText(folder + "board12.hex", hex);
    PageImages image;
    ASSERT_TRUE(ReadIntelHexImage(hex, image));

    CProgrammerEmulator emulator(example.model);
    emulator.SetDeviceSize(kImageSize);
    auto frame = Connect(emulator);
    UseReportWindows();
    const bool gang = example.model != MODEL_VIREO;
    IScriptController& controller = gang ? static_cast<IScriptController&>(frame->Halcyon())
                                          : static_cast<IScriptController&>(frame->Vireo());
    controller.ScriptFileName() = folder + "EXAMPLE.SCR";

    // The operator: says how many devices, and fills the sockets with blank devices at each
    // message before pressing OK.
    int messages = 0;
    bool numberGiven = false;
    QTimer operatorAtWork;
    operatorAtWork.setInterval(10);
    QObject::connect(&operatorAtWork, &QTimer::timeout, [&] {
        QWidget* report = QApplication::activeModalWidget();
        if (!report || report->objectName() != "jobReport")
            return;
        auto* entry = report->findChild<QLineEdit*>("numberEntry");
        auto* ok = report->findChild<QPushButton*>("okButton");
        if (!ok || !ok->isVisible())
            return;
        if (entry && entry->isVisible()) {
            // Typed over the "0" the prompt offers.
            entry->selectAll();
            QTest::keyClicks(entry, QString::number(example.wanted));
            numberGiven = true;
        } else {
            for (int socket = 0; socket < emulator.GetSocketCount(); ++socket)
                emulator.Chip(socket).ReplaceWithBlank();
            ++messages;
        }
        ok->click();
    });
    operatorAtWork.start();
    const ScriptRunResult result = m_scripts.Run(controller);
    operatorAtWork.stop();

    EXPECT_TRUE(result.end == ScriptEnd::Completed || result.end == ScriptEnd::Exited)
        << static_cast<int>(result.end);
    EXPECT_EQ(result.errorLevel, 0);
    EXPECT_TRUE(numberGiven);
    // One message a round of devices: a socket at a time, or every socket at once.
    const int perRound = gang ? emulator.GetSocketCount() : 1;
    EXPECT_EQ(messages, (example.wanted + perRound - 1) / perRound);
    for (int socket = 0; socket < emulator.GetSocketCount(); ++socket) {
        SCOPED_TRACE(socket);
        EXPECT_TRUE(emulator.Chip(socket).Data() == image[0].data);
    }
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(Page, ManualExamples,
                         ::testing::Values(Example{"example-vireo", MODEL_VIREO, 3},
                                           Example{"example-halcyon", MODEL_HALCYON40, 20}),
                         [](const auto& info) {
                             return std::string(info.param.model == MODEL_VIREO ? "Vireo"
                                                                                : "Halcyon40");
                         });

} // namespace
