// Built into the program only with the sanitizers: what LeakSanitizer leaves out of its report
// at the exit, so that the program run directly ends with its own status (a report makes it
// 1). These are buffers that libraries below the program keep for the life of the process and
// never free; a suppressions file of the user's own (LSAN_OPTIONS) adds to them.

extern "C" const char* __lsan_default_suppressions() {
    // The desktop bus library, loaded by Qt on a real display.
    return "leak:libdbus-1.so\n";
}
