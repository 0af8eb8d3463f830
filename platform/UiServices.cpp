/*
 * Routes the program's boxes, sounds, pumping and file choices to whichever UI services are
 * installed, with a console version standing in when there are none. Error boxes and questions
 * build their text from the string table before they pass it on. The waits are built on PumpUntil,
 * which alternates between asking whether the work is done and pumping messages, and gives up when
 * the run must end.
 */
#include "platform/UiServices.h"

#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

// Without a user interface: texts go to standard error, questions get their safe answer.
class CConsoleUi : public IUiServices {
public:
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon) override {
        std::cerr << caption << ": " << text << '\n';
        return SafeAnswer(buttons);
    }
    void Beep(BeepKind) override {}
    void PlayNamedSound(const std::string&) override {}
    bool PumpMessages() override { return false; }
    void SetWaitCursor(bool) override {}
    void ShowContextHelp(uint32_t) override {}
    bool ChooseFile(FileChoice&) override { return false; }
    void Note(const std::string& text) override { std::cerr << text << '\n'; }
};

CConsoleUi g_console;
// Never null, so Ui can dereference it without a check.
IUiServices* g_ui = &g_console;
int g_waitCursorDepth = 0;

constexpr uint32_t kAppTitle = 57344;
// How long a wait idles when nothing was due.
constexpr uint32_t kIdleMs = 10;

std::string AppTitle() {
    // An entry that is missing or empty falls back to a fixed title, so a box still has a caption.
    std::string title = LoadString(kAppTitle);
    return title.empty() ? "Qel" : title;
}

void ShowError(const std::string& text) {
    Ui().MessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Exclamation);
}

} // namespace

int SafeAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return IDOK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return IDNO;
    case MsgButtons::AbortRetryIgnore: return IDABORT;
    default: return IDCANCEL;
    }
}

IUiServices* SetUiServices(IUiServices* services) {
    IUiServices* previous = g_ui;
    // Only the pointer is kept: the caller owns the services and must keep them alive until others
    // are installed.
    g_ui = services ? services : &g_console;
    return previous;
}

IUiServices& Ui() { return *g_ui; }

std::string ErrorTextFor(uint32_t id, const std::string& extra) { return LoadString(id) + extra; }

void ErrorBox(uint32_t id) { ShowError(ErrorTextFor(id)); }

void ErrorBoxText(uint32_t id, const std::string& text) { ShowError(ErrorTextFor(id, text)); }

void ErrorBoxNumber(uint32_t id, long number) {
    ShowError(ErrorTextFor(id, std::to_string(number)));
}

void ErrorBoxLastError(uint32_t id) {
    int code = errno; // taken before anything else can change it
    // With errno at 0 there is no error to describe, and the entry's text stands alone.
    ShowError(ErrorTextFor(id, code ? std::strerror(code) : ""));
}

void ErrorBoxFormatted(const std::string& text) { ShowError(text); }

int MessageBoxId(uint32_t id, MsgButtons buttons, MsgIcon icon) {
    return MessageBoxText(LoadString(id), buttons, icon);
}

int MessageBoxText(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    return Ui().MessageBox(text, AppTitle(), buttons, icon);
}

void MessageBeep(BeepKind kind) { Ui().Beep(kind); }
void PlayNamedSound(const std::string& name) { Ui().PlayNamedSound(name); }
bool PumpMessages() { return Ui().PumpMessages(); }
void ShowContextHelp(uint32_t context) { Ui().ShowContextHelp(context); }
bool ChooseFile(FileChoice& choice) { return Ui().ChooseFile(choice); }
IProgress* ProgressService() { return Ui().Progress(); }

void PaintPending() { Ui().PaintPending(); }

bool PumpUntil(const std::function<bool()>& done, const std::function<bool()>& mustEnd) {
    IClock& clock = Clock();
    for (;;) {
        // Asked before the first pump, so a condition that already holds returns true without
        // pumping, even when the run must end.
        if (done())
            return true;
        // Idle a little when nothing was due, so the wait does not spin.
        if (!PumpMessages())
            clock.SleepMs(kIdleMs);
        if (mustEnd ? mustEnd() : WaitMustEnd())
            return done();
    }
}

bool WaitPumping(int tenths, const std::function<bool()>& stop) {
    IClock& clock = Clock();
    const uint64_t start = clock.NowMs();
    // Whole seconds only: 25 tenths wait 2 seconds, while anything below 10, negative values
    // included, gives 0 and ends after one pass.
    const uint64_t seconds = tenths > 0 ? static_cast<uint64_t>(tenths / 10) : 0;
    bool pumped = false;
    return PumpUntil(
        [&] {
            // At least one pass, however short the wait.
            const bool over = pumped && (clock.NowMs() - start) / 1000 >= seconds;
            pumped = true;
            return over;
        },
        [&stop] { return WaitMustEnd() || (stop && stop()); });
}

CWaitCursor::CWaitCursor() {
    // Cursors may nest: only the outermost object switches the cursor on, and the last one to end
    // switches it off.
    if (g_waitCursorDepth++ == 0)
        Ui().SetWaitCursor(true);
}

CWaitCursor::~CWaitCursor() {
    if (--g_waitCursorDepth == 0)
        Ui().SetWaitCursor(false);
}
