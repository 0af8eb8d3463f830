#pragma once
// Where one thing asked of the program begins: a command, a statement of a script, the user's
// input in a window other than the answer to a message box. What the program tells once for
// what was asked (a programmer that has been unplugged) it tells again for the next: a
// sequence of commands that goes on after a failure (the programmer settings, sent one after
// the other) says it once, and the user's next try says it again.

#include <cstdint>

// A new request begins (main thread).
void BeginRequest();
// The request under way, by number; 0 before the first.
uint64_t CurrentRequest();
