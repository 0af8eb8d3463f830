#pragma once
// A user interface for tests: records every box, beep and sound, and answers questions and
// file choosers from scripts given in advance.

#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CRecordingUi : public IUiServices {
public:
    struct Box {
        std::string text;
        std::string caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    CRecordingUi() { m_previous = SetUiServices(this); }
    ~CRecordingUi() override { SetUiServices(m_previous); }

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    void Beep(BeepKind kind) override { beeps.push_back(kind); }
    void PlayNamedSound(const std::string& name) override { sounds.push_back(name); }
    bool PumpMessages() override;
    void PaintPending() override {
        ++paints;
        if (onPaint)
            onPaint();
    }
    void SetWaitCursor(bool on) override { waitCursor = on; }
    void ShowContextHelp(uint32_t context) override { helpContexts.push_back(context); }
    bool ChooseFile(FileChoice& choice) override;
    IProgress* Progress() override { return progress; }
    void Note(const std::string& text) override { notes.push_back(text); }

    // The texts of the error boxes shown so far.
    std::vector<std::string> Errors() const;

    // Answers for the next boxes, in order; a box without a scripted answer gets its default
    // button: the first (OK or Yes), No for YesNoDefaultNo, and for a retry question the button
    // that stops (Cancel, Abort).
    std::deque<int> answers;
    // Called with each box as it is shown, before its answer is given.
    std::function<void(const Box&)> onBox;
    // Names for the next file choosers; an empty name cancels.
    std::deque<std::string> files;
    // The file types (1-based) the next file choosers end with, chosen or cancelled; without
    // one a chooser keeps the type it opened with.
    std::deque<int> fileTypes;
    // Called on each pump; returns whether it dispatched something.
    std::function<bool()> onPump;
    // Called where the windows are painted without any other event handled.
    std::function<void()> onPaint;
    // The progress long work of core code reports to; none when null.
    IProgress* progress = nullptr;

    std::vector<Box> boxes;
    // The words said in passing (Note), in order.
    std::vector<std::string> notes;
    std::vector<BeepKind> beeps;
    std::vector<std::string> sounds;
    std::vector<uint32_t> helpContexts;
    std::vector<FileChoice> fileChoices;
    int pumps = 0;
    int paints = 0;
    bool waitCursor = false;

private:
    IUiServices* m_previous = nullptr;
};
