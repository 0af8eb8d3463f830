#pragma once
// The listening side of one of qel-emulator's Unix sockets and the thread that serves it: the
// socket, a descriptor that wakes the thread's poll, and the thread itself. The servers keep
// their connections and frames; this keeps what every server does the same way.

#include <atomic>
#include <cstdint>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

struct WireFrame;

class CServerSocket {
public:
    ~CServerSocket() { Stop(); }

    // Listens on the path (replacing a stale socket) and runs serve on a thread of its own;
    // false when it cannot listen.
    bool Start(const std::string& path, int backlog, std::function<void()> serve);
    // Tells the thread to end, wakes it and waits for it.
    void StopThread();
    // StopThread, then closes the socket and removes its file.
    void Stop();
    bool Stopping() const { return m_stop.load(); }
    // The thread runs and has not been told to end.
    bool Running() const { return m_thread.joinable() && !m_stop.load(); }
    // Wakes the thread's poll.
    void Wake();

    // The start of the thread's poll set: the listening socket (kListen) and the wake; the
    // connections follow from kFirstConnection on.
    enum : size_t { kListen = 0, kWake = 1, kFirstConnection = 2 };
    std::vector<pollfd> PollSet() const;
    // After a poll: clears the wake when it was the reason.
    void TakeWake(const std::vector<pollfd>& polled);
    // A new connection's descriptor; -1 for none.
    int Accept();
    // Reads what a connection sent into its input and hands each whole frame to handle while
    // open() holds; false when the connection closed or sent a broken frame.
    static bool ReceiveFrames(int fd, std::vector<uint8_t>& input,
                              const std::function<bool()>& open,
                              const std::function<void(const WireFrame&)>& handle);

private:
    std::string m_path;
    int m_listen = -1;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
