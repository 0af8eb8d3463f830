#pragma once
// For the object's lifetime every notice (a box with OK alone: an error, a warning) is also
// written to a stream as one line behind a prefix, before the box shows; everything else is
// left to the services it stands in front of. A script run from the command line tells its
// shell this way why it stopped, while the operator still sees the box.

#include "platform/UiServices.h"

#include <iosfwd>
#include <string>

class CEchoingUi : public IUiServices {
public:
    CEchoingUi(std::ostream& out, std::string prefix);
    ~CEchoingUi() override;
    CEchoingUi(const CEchoingUi&) = delete;
    CEchoingUi& operator=(const CEchoingUi&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    void Beep(BeepKind kind) override { m_next->Beep(kind); }
    void PlayNamedSound(const std::string& name) override { m_next->PlayNamedSound(name); }
    bool PumpMessages() override { return m_next->PumpMessages(); }
    void SetWaitCursor(bool on) override { m_next->SetWaitCursor(on); }
    void ShowContextHelp(uint32_t context) override { m_next->ShowContextHelp(context); }
    bool ChooseFile(FileChoice& choice) override { return m_next->ChooseFile(choice); }

private:
    std::ostream& m_out;
    const std::string m_prefix;
    IUiServices* m_next = nullptr;
};
