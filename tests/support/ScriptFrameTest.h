#pragma once
// The main window's tests that run scripts on a connected programmer: ConnectedFrameTest with
// the program's script windows and script language, and a folder of the test's own. Header
// only, as ConnectedFrameTest.

#include "controllers/OperationDialogs.h"
#include "controllers/ui/ReportWindows.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/support/ConnectedFrameTest.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>

#include <string>

class ScriptFrameTest : public ConnectedFrameTest {
protected:
    void SetUp() override {
        ConnectedFrameTest::SetUp();
        m_shell = SetScriptShell(&m_scriptWindows);
        m_language = SetScriptLanguage(&m_scripts);
        folder = MakeTestFolder(
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    }
    void TearDown() override {
        if (m_reportWindows) {
            SetOperationReportFactory(nullptr);
            SetOperationDialogs(m_dialogs);
        }
        SetScriptLanguage(m_language);
        SetScriptShell(m_shell);
        ConnectedFrameTest::TearDown();
    }

    // The operations show the program's report windows, whose Abort button their waits hear
    // (each of the program's milliseconds is a look at the window's events).
    void UseReportWindows() {
        m_dialogs = SetOperationDialogs(nullptr);
        InstallReportWindows();
        m_reportWindows = true;
        m_ui.onPump = [] {
            return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        };
    }

    // Presses OK of the report that waits for the operator once its operation has stopped.
    static void PressOkOfWaitingReport() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* ok = modal ? modal->findChild<QPushButton*>("okButton") : nullptr;
            ok && ok->isEnabled() && ok->isVisible())
            ok->click();
    }

    CQtScriptShell m_scriptWindows{MainFrameRecentFiles};
    CScriptLanguage m_scripts;
    std::string folder;

private:
    IScriptShell* m_shell = nullptr;
    IScriptLanguage* m_language = nullptr;
    IOperationDialogs* m_dialogs = nullptr;
    bool m_reportWindows = false;
};
