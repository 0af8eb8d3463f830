// Runs a command and prints its wall time in seconds, its peak resident memory in KiB, the
// processor time it used (user and system, in seconds) and the system part of it:
//   peakrun CMD [ARGS...]   ->   "<seconds> <kib> <cpu seconds> <system seconds>" on standard
//   output.
// On a busy machine the processor time says more than the wall time, which counts the waits
// for other processes too.
// Exits with the command's status, or 127 when it could not be started.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peakrun CMD [ARGS...]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 127;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 127;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    double cpu = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    std::printf("%.3f %ld %.3f %.3f\n", seconds, usage.ru_maxrss, cpu, toSeconds(usage.ru_stime));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
