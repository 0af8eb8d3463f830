// A signal that ends the program while a window it opened through its menu holds an edit:
// the window is cancelled without the question its Cancel would ask (about the edit), nothing
// is saved that the user did not save, the main window closes and the program ends. Every
// window that asks before it closes, with each of the signals that end the program.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/QtUiServices.h"
#include "app/Shutdown.h"
#include "app/TermSignal.h"
#include "buffer/ObjDoc.h"
#include "controllers/SelectScriptDlg.h"
#include "controllers/SerialNumDlg.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/QtSerialWindows.h"
#include "devices/ui/QtDeviceWindows.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/Termination.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "specials/ui/QtSpecialWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "view/ObjView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>

using GuiTest::Find;

namespace {

// An edit in the window, as a user makes one: text typed into its first line or text field.
void EditIn(QWidget& window) {
    if (auto* text = window.findChild<QPlainTextEdit*>()) {
        text->setFocus();
        QTest::keyClicks(text, "PROGKEY NOSTOP DATA.BIN");
        return;
    }
    for (QLineEdit* line : window.findChildren<QLineEdit*>())
        if (line->isVisible() && line->isEnabled() && !line->isReadOnly()) {
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, "12");
            return;
        }
    // A window of switches: the first one clicked.
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (box->isVisible() && box->isEnabled()) {
            box->click();
            return;
        }
    ADD_FAILURE() << "nothing to edit in " << window.objectName().toStdString();
}

class EndingWindows : public ConnectedFrameTest {
protected:
    void SetUp() override {
        ConnectedFrameTest::SetUp();
        m_previous = SetUiServices(&m_qt);
        m_shell = SetScriptShell(&m_scriptWindows);
        m_language = SetScriptLanguage(&m_scripts);
        m_serialWindows = SetSerialWindows(nullptr);
        InstallSerialWindows();
        m_deviceWindows = SetDeviceWindows(nullptr);
        InstallDeviceWindows();
        m_specialWindows = SetSpecialWindows(nullptr);
        InstallSpecialWindows({});
        m_folder = MakeTestFolder("ending");
    }
    void TearDown() override {
        ResetTermination();
        SetSpecialWindows(m_specialWindows);
        SetDeviceWindows(m_deviceWindows);
        SetSerialWindows(m_serialWindows);
        SetScriptLanguage(m_language);
        SetScriptShell(m_shell);
        SetUiServices(m_previous);
        ConnectedFrameTest::TearDown();
    }

    CQtUiServices m_qt;
    CQtScriptShell m_scriptWindows{MainFrameRecentFiles};
    CScriptLanguage m_scripts;
    std::string m_folder;

private:
    IUiServices* m_previous = nullptr;
    IScriptShell* m_shell = nullptr;
    IScriptLanguage* m_language = nullptr;
    ISerialWindows* m_serialWindows = nullptr;
    IDeviceWindows* m_deviceWindows = nullptr;
    ISpecialWindows* m_specialWindows = nullptr;
};

TEST_F(EndingWindows, AWindowThatAsksBeforeItClosesEndsWithTheProgram) {
    using MenuDriving::Road;
    struct Case {
        const char* window;
        const char* menu;
        // The menu's entries to the command; empty: the command of id alone.
        std::function<QList<QAction*>(CMainFrame&)> path;
        // What the user does in the window before the signal comes (the window given).
        std::function<void(QDialog&)> edit;
        int signal;
        int device = 0x1512;
    };
    const auto entry = [](int id) {
        return [id](CMainFrame& frame) { return QList<QAction*>{frame.Action(id)}; };
    };
    const auto editWindow = [](QDialog& dialog) { EditIn(dialog); };
    // The script editor is opened from the Select Active Script window.
    const auto editScript = [](QDialog& select) {
        // Once the editor is up over the Select Active Script window.
        auto* watch = new QTimer(&select);
        watch->setInterval(10);
        QObject::connect(watch, &QTimer::timeout, [watch] {
            QWidget* editor = QApplication::activeModalWidget();
            if (!editor || editor->objectName() != "editScript")
                return;
            watch->stop();
            EditIn(*editor);
            ::raise(SIGINT);
        });
        watch->start();
        Find<QPushButton>(select, "editButton")->click();
    };
    const Case cases[] = {
        {"an edited object window", "File", {}, {}, SIGTERM},
        {"Serial Numbering", "Programmer", entry(ID_PROG_SERIAL), editWindow, SIGTERM},
        {"the script editor", "Programmer", entry(ID_PROG_SELECT_SCRIPT), editScript, 0},
        {"Programmer Settings", "Settings", entry(ID_SETTINGS_PROGRAMMER), editWindow, SIGHUP},
        {"Device Type Selection", "Programmer",
         [](CMainFrame& frame) {
             return MenuDriving::SubmenuPath(frame, "Programmer", "Type", ID_PROG_TYPE_MENU);
         },
         editWindow, SIGINT},
        {"New File", "File", entry(ID_FILE_NEW), editWindow, SIGTERM},
        {"the file defaults", "Settings", entry(ID_SETTINGS_FILE_DEFAULTS), editWindow, SIGHUP},
        {"a file dialog", "File", entry(ID_FILE_OPEN), editWindow, SIGINT},
        // A microcontroller with lock bits.
        {"the special functions", "Programmer", entry(ID_PROG_SPECIAL), editWindow, SIGTERM,
         0x5951},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // A control file named in the settings, and a script that is the active one.
        const std::string sno = m_folder + "LINE.SNO";
        {
            CSerialNumDlg file;
            file.SetModel(MODEL_VIREO);
            file.NewFile();
            ASSERT_TRUE(file.SaveFileAs(sno));
        }
        const std::string script = m_folder + "JOB.SCR";
        WriteFileText(script, "TYPE 1512\r\n");
        const std::string snoBefore = ReadFileText(sno);
        // An object window open, as the special functions work on its data.
        const std::string hex = m_folder + "IMAGE.HEX";
        const std::string image = ":0400000012345678E8\r\n:00000001FF\r\n";
        WriteFileText(hex, image);

        CProgrammerEmulator emulator(MODEL_VIREO);
        auto frame = Connect(emulator);
        frame->show();
        QMdiSubWindow* window = frame->Documents().OpenDocumentFile(hex);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(c.device, 0));
        ASSERT_TRUE(frame->Vireo().GetSerialNumbering().OpenFile(sno));
        frame->Vireo().ScriptFileName() = script;
        CSelectScriptDlg(frame->Vireo()).SaveScriptSetting(-1);
        frame->UpdateCommands();
        CShutdown shutdown([&frame] { return frame.get(); });
        shutdown.SetMainLoopRunning(true);
        CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });

        bool opened = false;
        if (c.path) {
            GuiTest::OnNextModal([&](QDialog& dialog) {
                opened = true;
                c.edit(dialog);
                if (c.signal)
                    ::raise(c.signal);
            });
            ASSERT_TRUE(MenuDriving::ChoosePath(*frame, c.menu, c.path(*frame), Road::Keyboard))
                << "disabled";
        } else {
            // The object window itself edited: its switch on, digits typed over its data.
            auto* objects = qobject_cast<CChildFrameObj*>(window);
            ASSERT_NE(objects, nullptr);
            objects->EnableEdit()->click();
            objects->GetView()->setFocus();
            QTest::keyClicks(objects->GetView(), "AB");
            opened = objects->GetView()->GetDocument().IsModified();
            ::raise(c.signal);
            QApplication::processEvents();
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(TerminationRequested());
        // Every window cancelled, the main window closed: the program ends.
        EXPECT_TRUE(GuiTest::WaitUntil(
            [&] { return !QApplication::activeModalWidget() && !frame->isVisible(); }));
        // Nothing the user did not save was written.
        EXPECT_EQ(ReadFileText(sno), snoBefore);
        EXPECT_EQ(ReadFileText(script), "TYPE 1512\r\n");
        EXPECT_EQ(ReadFileText(hex), image);
        ResetTermination();
    }
}

} // namespace
