#pragma once
// The services through which core code reaches the user. The program installs a Qt
// implementation at start-up; tests install a recording fake; without either, messages go
// to standard error and every question is answered with its safe choice.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IProgress;

// YesNoDefaultNo: Yes and No with No as the default answer (before something irreversible).
enum class MsgButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    YesNoDefaultNo,
    RetryCancel,
    AbortRetryIgnore
};
enum class MsgIcon { None, Error, Exclamation, Information, Question };

// Results carry the platform's classic values so callers can keep comparing with them.
enum MsgResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

enum class BeepKind { Plain, Exclamation, Asterisk, Question, Error };

struct FileChoice {
    bool open = true; // open dialog, else save dialog
    std::string title;
    std::string filter;   // "Name (*.ext)|*.ext|...|" as the format table builds it
    std::string fileName; // initial name
    int filterIndex = 0;  // 1-based on return, as the chosen filter
    std::string folder;   // where the dialog opens when the name gives no folder; empty: anywhere
};

class IUiServices {
public:
    virtual ~IUiServices() = default;

    // A modal box; returns the button pressed (MsgResult).
    virtual int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
    virtual void Beep(BeepKind kind) = 0;
    virtual void PlayNamedSound(const std::string& name) = 0;
    // The one pump of every wait. While a window made for the work that waits holds input off
    // the rest (its report, its progress), one pass of whatever is due, input to that window
    // included; true when something was done. Before such a window is up, the windows paint
    // and nothing else: no key, click, close or command reaches the program (what the user
    // does meanwhile is dropped), no timer or socket is served; false.
    virtual bool PumpMessages() = 0;
    // Paints the windows whose paint is pending (a window just made), and nothing else: no
    // key, click, timer or signal is handled meanwhile, so nothing starts or closes under the
    // command that asks.
    virtual void PaintPending() {}
    virtual void SetWaitCursor(bool on) = 0;
    virtual void ShowContextHelp(uint32_t context) = 0;
    // Fills choice.fileName / filterIndex and returns true when the user chose a file.
    virtual bool ChooseFile(FileChoice& choice) = 0;
    // The progress window of long work that core code runs (loads, comparisons, merges); null:
    // nothing is shown and nothing stops.
    virtual IProgress* Progress() { return nullptr; }
    // A word on work that goes on and needs no answer (a wait that lasts): no box. The
    // program's window shows such work as its progress; where there is no window to look at
    // (standard error, a script's starter) the word is a line.
    virtual void Note(const std::string& text) { (void)text; }
};

// The answer of a box that is not shown (no user interface, or the program is ending): OK,
// No, Abort or Cancel, whichever does nothing.
int SafeAnswer(MsgButtons buttons);

// Installs the services; returns the previous ones. Null restores the console default.
IUiServices* SetUiServices(IUiServices* services);
IUiServices& Ui();

// Error boxes: a string-table entry with the caption "Error", an exclamation icon, OK only.
void ErrorBox(uint32_t id);
void ErrorBoxText(uint32_t id, const std::string& text);
void ErrorBoxNumber(uint32_t id, long number);
// Appends the system's text for the calling thread's last error (errno).
void ErrorBoxLastError(uint32_t id);
// An error box with a text made beforehand (an entry with its blanks filled in).
void ErrorBoxFormatted(const std::string& text);
// The text an error box with this content shows (for logs and command-line tools).
std::string ErrorTextFor(uint32_t id, const std::string& extra = {});

// Questions and notices by string-table entry or by text; the caption is the program's name.
int MessageBoxId(uint32_t id, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::Exclamation);
int MessageBoxText(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                   MsgIcon icon = MsgIcon::Exclamation);

void MessageBeep(BeepKind kind);
void PlayNamedSound(const std::string& name);
bool PumpMessages();
void ShowContextHelp(uint32_t context);
bool ChooseFile(FileChoice& choice);
IProgress* ProgressService();

// Paints what waits to be painted (a window just made, before long work starts), handling no
// input (IUiServices::PaintPending).
void PaintPending();

// The one way to wait: pumps (PumpMessages), idling a moment when nothing was due, until done
// says so; true then. As soon as the run the wait belongs to must end (mustEnd; without it
// WaitMustEnd, platform/StopRequest.h), the wait gives up; false. (A prompt of a script that
// asks again after its own Esc gives a question of its own that leaves out the run's Abort.)
bool PumpUntil(const std::function<bool()>& done, const std::function<bool()>& mustEnd = {});

// Waits tenths / 10 whole seconds on the program's clock while pumping; always pumps at least
// once. It ends early, false, as PumpUntil gives up, or when stop says so.
bool WaitPumping(int tenths, const std::function<bool()>& stop = {});

// Shows the wait cursor for the object's lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
