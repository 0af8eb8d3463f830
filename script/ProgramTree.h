#pragma once
// A program that a script runs, together with every process it starts: also those that leave
// its process group or its session (setsid), and those whose parent ends before them. The
// program runs under a keeper, a small process of Qel's that is their subreaper: a process of
// the tree whose parent ends is handed to the keeper, not to init, so that the whole tree stays
// below the keeper, where it can be found and ended.
//
// The keeper reaps what it is handed while the program runs. Once the tree is being ended it
// reaps nothing more (it tells the program's end without reaping it), so that no process id of
// the tree is given to another process before the signals meant for the tree have reached it.
// When it is let go after the program's end it exits, and what is left of the tree goes on
// under init, as the processes a program leaves behind always have. Let go while the program
// still runs (Qel has gone, killed maybe), it ends the tree as Abort does before it exits:
// nobody would end it otherwise.
//
// For the program the keeper stands in Qel's place as its parent: a hangup, terminate or
// interrupt signal sent to it (kill $PPID) goes on to Qel.

#include <cstdint>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

// Time a program has to end after hangup and terminate, before it is killed.
constexpr uint32_t kProgramEndGraceMs = 3000;
// Time between two looks at a tree that is being ended.
constexpr int kTreeLookMs = 20;

// How the one who ends a tree keeps time and spends the time between two looks at it: Qel
// lets its events through, the keeper (which may call nothing but the system) sleeps.
class ITreeEndingPace {
public:
    virtual uint64_t NowMs() = 0;
    virtual void BetweenLooks() = 0;

protected:
    ~ITreeEndingPace() = default;
};

class CProgramTree {
public:
    // A live process of the tree.
    struct Member {
        pid_t pid;
        pid_t group;
    };

    CProgramTree() = default;
    CProgramTree(const CProgramTree&) = delete;
    CProgramTree& operator=(const CProgramTree&) = delete;
    // Lets the keeper go and reaps it; a program still running is ended first.
    ~CProgramTree();

    // Starts the keeper, which starts the program as posix_spawn does with these actions and
    // attributes (to which the signal settings the program must not take from the keeper are
    // added); false when either cannot be started.
    bool Start(const std::string& path, char* const argv[],
               const posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes);
    pid_t Program() const { return m_program; }
    // Readable once the program's end is known (or the keeper is gone).
    int WaitHandle() const { return m_channel; }
    // Whether the program has ended, waiting for it when wait is set; its exit status, or 128
    // and the signal that ended it, in exitCode; -1 when the keeper went before it could tell.
    bool Ended(int& exitCode, bool wait = false);
    // From now on the keeper reaps nothing; returns once it has taken that in.
    void Hold();
    // Ends the program and everything it started, as the keeper does once Qel has gone (one
    // way for both): hangup and terminate to the program's group and to each process of the
    // tree outside it, and to each that comes meanwhile; kill what is left once
    // kProgramEndGraceMs have passed on the pace's clock. Returns once none of them runs; the
    // program's status is then Ended's.
    void End(ITreeEndingPace& pace);
    // The processes of the tree that still run: those that have ended and wait to be reaped
    // are left out, they hold nothing and end nothing.
    std::vector<Member> LiveMembers() const;

private:
    // Takes in one message of the keeper; false when it has gone.
    bool Receive(bool wait);

    pid_t m_keeper = -1;
    pid_t m_program = -1;
    int m_channel = -1;
    bool m_ended = false;
    int m_exitCode = -1;
    bool m_holding = false;
};

// Hangup and terminate, and continue for a stopped process, which sees neither until it runs:
// to one process, or to a group as minus its id.
void AskToEnd(pid_t target);
