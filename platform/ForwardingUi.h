#pragma once
// Services that stand in front of those installed, for the object's lifetime: it installs
// itself, passes on every call a subclass does not take itself, and puts the services behind
// it back when it goes.

#include "platform/UiServices.h"

class CForwardingUi : public IUiServices {
public:
    CForwardingUi();
    ~CForwardingUi() override;
    CForwardingUi(const CForwardingUi&) = delete;
    CForwardingUi& operator=(const CForwardingUi&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override {
        return m_next->MessageBox(text, caption, buttons, icon);
    }
    void Beep(BeepKind kind) override { m_next->Beep(kind); }
    void PlayNamedSound(const std::string& name) override { m_next->PlayNamedSound(name); }
    bool PumpMessages() override { return m_next->PumpMessages(); }
    void PaintPending() override { m_next->PaintPending(); }
    void SetWaitCursor(bool on) override { m_next->SetWaitCursor(on); }
    void ShowContextHelp(uint32_t context) override { m_next->ShowContextHelp(context); }
    bool ChooseFile(FileChoice& choice) override { return m_next->ChooseFile(choice); }
    IProgress* Progress() override { return m_next->Progress(); }
    void Note(const std::string& text) override { m_next->Note(text); }

private:
    IUiServices* m_next = nullptr;
};
