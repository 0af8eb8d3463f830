#pragma once
// For its lifetime, keeps the texts of the notices (boxes with OK alone: errors, warnings)
// that come up while a run is not stopped, and passes every call on to the services in front
// of which it stands. A controller's command that ends the run shows why in a box of its own;
// the run writes that reason to the event log as it writes its own errors.

#include "platform/UiServices.h"

#include <functional>
#include <string>
#include <vector>

class CScriptBoxWatch : public IUiServices {
public:
    // stopped: the run has been stopped (Abort, the program's end); a box that comes up after
    // that is the stop's consequence, not a reason of its own.
    explicit CScriptBoxWatch(std::function<bool()> stopped);
    ~CScriptBoxWatch() override;
    CScriptBoxWatch(const CScriptBoxWatch&) = delete;
    CScriptBoxWatch& operator=(const CScriptBoxWatch&) = delete;

    // The texts kept since the last call.
    std::vector<std::string> Take();

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    void Beep(BeepKind kind) override { m_next->Beep(kind); }
    void PlayNamedSound(const std::string& name) override { m_next->PlayNamedSound(name); }
    bool PumpMessages() override { return m_next->PumpMessages(); }
    void SetWaitCursor(bool on) override { m_next->SetWaitCursor(on); }
    void ShowContextHelp(uint32_t context) override { m_next->ShowContextHelp(context); }
    bool ChooseFile(FileChoice& choice) override { return m_next->ChooseFile(choice); }
    IProgress* Progress() override { return m_next->Progress(); }

private:
    std::function<bool()> m_stopped;
    std::vector<std::string> m_texts;
    IUiServices* m_next = nullptr;
};
