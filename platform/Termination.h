#pragma once
// A request from outside to end the program (SIGTERM from a service stop or a logout, SIGINT
// from the terminal). Once it is made the program asks nothing more: boxes and questions get
// their safe answer without being shown, what runs ends as after Abort, and the program
// closes.

// Made by the program's signal watch, on the event loop (never inside the handler).
void RequestTermination(int signal);
bool TerminationRequested();
// The signal of the request; 0 when none was made.
int TerminationSignal();
// Forgets the request (tests).
void ResetTermination();
// "SIGTERM", "SIGINT", "SIGHUP", or "a signal" for another.
const char* SignalName(int signal);
