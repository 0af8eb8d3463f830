// Built into the program and the window tests only with the sanitizers.

// What LeakSanitizer leaves out of its report at the exit, so that the program run directly
// ends with its own status (a report makes it 1). These are buffers that libraries below the
// program keep for the life of the process and never free; a suppressions file of the user's
// own (LSAN_OPTIONS) adds to them.
extern "C" const char* __lsan_default_suppressions() {
    // The desktop bus library, loaded by Qt on a real display.
    return "leak:libdbus-1.so\n";
}

// The list of suppressions used is not printed at every exit; a real leak still is. LSAN_OPTIONS
// of the user's own add to this.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// Freed memory is overwritten: an object deleted under a library that is not instrumented
// (Qt's own code still using a socket, a window or a timer of ours) fails there at once,
// instead of reading what the memory held before. ASAN_OPTIONS of the user's own add to this.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }
