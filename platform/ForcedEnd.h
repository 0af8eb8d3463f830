#pragma once
// The last resort of a program told to end: a timer of the kernel's own ends the process a
// bounded time after the first signal, whatever its threads do. The timer is armed in the
// signal handler itself, so a main thread that never comes back to its event loop (a long
// synchronous call, a wait on a lock) is ended as surely as one that does. Only a program that
// asks for the bound has it; a test's process never does.

#include <string>

// From now on the first ending signal arms the bound: ms after it the process ends with the
// status last published, or, while a script run is in progress, runMs after it with the run's
// (a program the run started has its own time to end; runStatus, an aborted run, until the run
// publishes another). The status is the one published when the time runs out.
void EnableForcedEnd(int ms, int runMs, int runStatus);
// The status the process ends with when the bound runs out outside a run.
void PublishForcedEndStatus(int status);
// The status it ends with while a run is in progress: the run knows it failed, for example.
void PublishRunForcedEndStatus(int status);
// A script run starts (true: its status is an aborted run's again) or has ended (false).
void NoteScriptRunInProgress(bool running);
// The program's end stopped a run: once the run has ended, the bound ends the process as
// aborted (runStatus) rather than with a status of 0, as the program's own end would.
void NoteRunStoppedByEnd();
// What the process leaves behind unless it is removed: the forced end removes it before it ends
// the process. Kept for the handler (an empty path: nothing to remove), with the file the path
// names now: the lock and the socket are removed only while the name still holds that file.
// Replacement: the new copy of a file being written beside it (a print to a file), which
// would take the file's place only once whole.
enum class Leftover { Lock, Socket, TempFolder, Replacement };
void RemoveAtForcedEnd(Leftover what, const std::string& path);
// From the ending signals' handler: async-signal-safe; arms the timer once.
void ArmForcedEnd();
// Whether the timer was armed (the event loop's own look, for its log line).
bool ForcedEndArmed();
