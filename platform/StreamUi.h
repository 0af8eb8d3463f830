#pragma once
// The user interface of a command-line tool for the object's lifetime: messages go to a
// stream as the program's boxes would show them; questions get their safe answer.

#include "platform/UiServices.h"

#include <iosfwd>
#include <string>

class CStreamUi : public IUiServices {
public:
    // Each message is written after the prefix (a tool's "name: "), as one line.
    explicit CStreamUi(std::ostream& err, std::string prefix = {});
    ~CStreamUi() override;
    CStreamUi(const CStreamUi&) = delete;
    CStreamUi& operator=(const CStreamUi&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    void Beep(BeepKind) override {}
    void PlayNamedSound(const std::string&) override {}
    bool PumpMessages() override { return false; }
    void SetWaitCursor(bool) override {}
    void ShowContextHelp(uint32_t) override {}
    bool ChooseFile(FileChoice&) override { return false; }

    // A message was shown.
    bool shown = false;

private:
    std::ostream& m_err;
    std::string m_prefix;
    IUiServices* m_previous = nullptr;
};
