#pragma once
// The services through which core code reaches the user, in Qt: message boxes, beeps,
// event pumping, the wait cursor, context help and the file choosers. The program installs
// them at start; tests keep their recording fakes.

#include "platform/UiServices.h"
#include "view/ui/ProgressWindow.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class CQtUiServices : public IUiServices {
public:
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    // Qt reaches no named system sounds: every sound is the desktop's beep.
    void Beep(BeepKind kind) override;
    void PlayNamedSound(const std::string& name) override;
    bool PumpMessages() override;
    void PaintPending() override;
    void SetWaitCursor(bool on) override;
    // Opens the manual's help window at the topic; the request is also logged and kept.
    void ShowContextHelp(uint32_t context) override;
    bool ChooseFile(FileChoice& choice) override;
    // A progress window above the window active when the work begins.
    IProgress* Progress() override { return &m_progress; }

    const std::vector<uint32_t>& HelpRequests() const { return m_helpRequests; }

    // "Name (*.a;*.b)|*.a;*.b|...|" as the format table builds it, as Qt's name filters.
    static QStringList NameFilters(const std::string& filter);

private:
    std::vector<uint32_t> m_helpRequests;
    CProgressWindow m_progress{nullptr};
};
