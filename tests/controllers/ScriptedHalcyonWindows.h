#pragma once
// The Halcyon's RAM dialogs for tests: each dialog is answered by the next scripted action for
// its kind (none left: Cancel), and what it showed when it opened is kept.

#include "controllers/HalcyonWindows.h"
#include "controllers/RamBufferDlg.h"
#include "controllers/SendDataDlg.h"
#include "controllers/UploadDataDlg.h"
#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CScriptedHalcyonWindows : public IHalcyonWindows {
public:
    // An action works the dialog and answers its result (IDOK or IDCANCEL).
    template <class Dialog> using Action = std::function<int(Dialog&)>;

    CScriptedHalcyonWindows() { m_previous = SetHalcyonWindows(this); }
    ~CScriptedHalcyonWindows() override { SetHalcyonWindows(m_previous); }

    int RunUploadData(CUploadDataDlg& dialog) override {
        events.push_back("upload data");
        return Next(uploadData, dialog);
    }
    int RunRamBuffer(CRamBufferDlg& dialog) override {
        events.push_back("ram buffer");
        return Next(ramBuffer, dialog);
    }
    int RunSendData(CSendDataDlg& dialog) override {
        events.push_back("send data");
        sendDataShown.push_back(dialog);
        return Next(sendData, dialog);
    }

    // OK on Upload Data as it opened, as the window presses it: only an accepted OK closes.
    static Action<CUploadDataDlg> UploadOk() {
        return [](CUploadDataDlg& dialog) { return dialog.OnOK() ? IDOK : IDCANCEL; };
    }
    static Action<CRamBufferDlg> Choose(int choice) {
        return [choice](CRamBufferDlg& dialog) {
            dialog.Choose(choice);
            return IDOK;
        };
    }
    static Action<CSendDataDlg> SendOk() {
        return [](CSendDataDlg&) { return IDOK; };
    }

    std::deque<Action<CUploadDataDlg>> uploadData;
    std::deque<Action<CRamBufferDlg>> ramBuffer;
    std::deque<Action<CSendDataDlg>> sendData;

    std::vector<std::string> events;
    std::vector<CSendDataDlg> sendDataShown;

private:
    template <class Dialog> static int Next(std::deque<Action<Dialog>>& actions, Dialog& dialog) {
        if (actions.empty())
            return IDCANCEL;
        Action<Dialog> action = std::move(actions.front());
        actions.pop_front();
        return action(dialog);
    }

    IHalcyonWindows* m_previous = nullptr;
};
