#pragma once
// The windows that stand in front of work that waits: an operation's report, a script's job
// report, a progress window, the window of a wait that lasts, the device search that runs
// while its window is typed into. While such a window is the one in front and holds input off
// the rest of the program (application-modal), the waits of its work hand it the user's input
// (its Abort or Cancel, its prompts). In front of a wait, any other window gets nothing: what
// is typed or clicked meanwhile is dropped, as Qt drops input to a window a modal one blocks,
// so that nothing starts or closes under the command that waits (CQtUiServices::PumpMessages).

class QWidget;

// Marks the window as one that takes input while work waits under it.
void MarkWorkWindow(QWidget& window);
// The window in front that holds input off, when it is a work window; null otherwise (no
// window holds input off, or one that is not made for a wait: a settings window whose own
// command waits).
QWidget* WorkWindowInFront();
