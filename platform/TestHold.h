#pragma once
// A test's hook into the program's moments that no test could otherwise catch: with
// QEL_TEST_HOLD_AT naming the point and QEL_TEST_HOLD_FILE a file, the program makes the file
// when it reaches that point and waits there while the file exists, or until a signal tells it
// to end. A test waits for the file (it sees the moment), acts, then removes it. Without the
// two variables nothing happens.

// point: "first-look" (a start before it looks for a running program), "window-system" (a
// start that found the place free, before it reaches its window system; the place not taken),
// "before-window" (the first start, its place claimed, before its window), "waiting-for-first"
// (a later start waiting for a first that is still coming up), "re-start" (a start without a
// window system that found another first meanwhile, about to start itself again to hand over,
// its ending signals held back), "serving" (the first, a request read, before it answers).
// QEL_TEST_HOLD_AT may name several, separated by commas: each is held in its turn.
void HoldForTest(const char* point);

// With QEL_TEST_HOLD_MAIN_THREAD naming the point, the main thread stops there for good, as a
// long synchronous call would hold it, never back at its event loop: the bound on the end is
// then seen to hold, with the status the program knows. Said in the event log first.
// point: "start" (the start is over), "script-error" (a script's error has ended its run),
// "run-ended" (a script run has ended).
void HoldMainThreadForTest(const char* point);
