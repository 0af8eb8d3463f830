#pragma once
// One instance of the program at a time for each user. The first start holds a lock file and
// listens on a local socket, both in the user's runtime folder (GetRuntimeFolder); a later
// start finds the lock taken and hands its request to the first over the socket: come
// forward, open a file, or run a script and tell how it ended. Only one user's processes talk:
// the folder lets nobody else in, and each side checks whose process is at the other end.
//
// On the socket, one line each way to begin with: the request ("raise", "open PATH" or
// "script PATH", the path percent-encoded), answered at once with "queued". While the request
// is served the first sends "say TEXT" lines (percent-encoded) as they come ("began" once a
// script's run has begun), and at its end "ended STATUS", then hangs up: a later start waits for
// that end of its file or script (a raise, for "queued" alone). A later start told to end while its
// script runs sends "stop".
//
// A connection never lives in the work it asked for: a request is read whole, then served
// from the event loop once the socket's handlers have returned, and the socket stays until its
// request has been answered. What the later start does meanwhile (hangs up, sends more, is
// killed) only marks the connection gone: nothing a request's boxes, questions or run use is
// deleted under them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class CInstanceLock;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // What a later start asks of the first.
    struct Request {
        enum class Kind { Raise, Open, Script };
        Kind kind = Kind::Raise;
        QString path; // absolute; empty for Raise
    };
    // The first instance's answer to a request.
    struct Answer {
        bool later = false; // not now: the request is asked again a little later
        int status = 0;     // what the later start ends with
        QStringList said;   // for the later start's error output, one line each
    };
    // How a request went, as the later start sees it.
    struct Reply {
        enum class Outcome {
            NoAnswer, // nobody took the request: no first instance listens, or not this user's
            Queued,   // taken; a raise is not waited for any further
            Ended,    // served: status and said hold the answer
            Gone,     // the first instance hung up before it had served the request
            Stopped,  // this process was told to end while it waited, and no end came in time
            Free,     // the first went before it took the request: the place is free again
        };
        Outcome outcome = Outcome::NoAnswer;
        int status = 0;
        QStringList said;
        // This process was told to end while it waited; the first was asked to stop the run.
        bool stopAsked = false;
        // The script's run had begun.
        bool began = false;
    };
    // Writes one line to the later start's error output at once; nothing once it has gone.
    using Say = std::function<void(const QString&)>;

    // How often requests that must wait are asked again.
    static constexpr int kRetryMs = 250;
    // How long a later start waits for the first to take its request.
    static constexpr int kTakeWaitMs = 10000;
    // How long a later start told to end waits for the end of the run it asked to stop.
    static constexpr int kStopWaitMs = 1500;

    // name: the program's name, for the lock file and the socket.
    explicit CSingleInstance(const QString& name, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when this process is the only one, or when no lock file can be made to tell;
    // false when another runs. Called once the start knows it can be the first (it can show
    // its window): a start that claimed the place and then could not come up would keep the
    // starts that come meanwhile waiting for nothing.
    bool Claim();
    // Another process holds the place: a first start, perhaps still coming up. Looks without
    // taking the place.
    bool HeldByAnother() const;
    // The first instance takes requests from now on; they wait until onRequest serves them.
    void Listen();
    // Called by onRequest while it serves a script: its run begins now.
    void NoteRunBegun();
    // A later start: hands the request to the first and waits for it to be taken, and for a
    // script until it has run; each line said reaches onSaid as it comes. Told to end
    // (TerminationRequested) while its script runs, it asks the first to stop the run and
    // waits a little for its end.
    Reply Send(const Request& request, const std::function<void(const QString&)>& onSaid = {});

    // In the first instance, each called from the event loop, never from within the socket's
    // handlers:
    // as each request comes in;
    std::function<void()> onRaise;
    // for each request taken (answered "queued"), once;
    std::function<void(const Request&)> onTaken;
    // serves a request, or says to ask again later;
    std::function<Answer(const Request&, const Say&)> onRequest;
    // the later start that waits for this script, being run now, has gone or asks that the
    // run stop.
    std::function<void(const Request&)> onAbandoned;

    // The socket's and the lock file's paths; empty when the user has no runtime folder.
    QString SocketPath() const;
    QString LockPath() const;

private:
    // A connection from its acceptance until its socket is let go.
    struct Connection {
        uint64_t id = 0;        // told apart from a later connection at the same address
        bool requested = false; // its request was taken: the socket stays until it is answered
        bool gone = false;      // the later start hung up, or asked to stop
    };
    struct Pending {
        QLocalSocket* socket;
        Request request;
    };

    // Connects to the first start's socket, waiting while it holds its place but does not
    // listen yet: Queued when connected, Free when the place was let go meanwhile, NoAnswer
    // when the first does not come within kTakeWaitMs, Stopped when this process is told to end.
    Reply::Outcome Connect(QLocalSocket& socket) const;
    void TakeConnection(QLocalSocket* socket);
    void ReadRequest(QLocalSocket* socket);
    void ReadMore(QLocalSocket* socket);
    void Take();
    void Serve();
    void SayTo(QLocalSocket* socket, const QString& line);
    void Answered(QLocalSocket* socket, const Answer& answer);
    void Disconnected(QLocalSocket* socket);
    // The later start no longer waits: a request being served is abandoned, from the loop.
    void MarkGone(QLocalSocket* socket);
    void Release(QLocalSocket* socket);
    bool IsGone(QLocalSocket* socket) const;

    // Says, on the standard error, that this program cannot be found by later starts.
    static void SayNoPlace(const std::string& why);
    // A program of this user's answers on the socket.
    bool SocketAnswers() const;
    // A first start of this user's on this place is there (its presence answers), whatever
    // became of its folder.
    bool PresenceAnswers() const;
    // The first start's presence, from Listen on.
    void BindPresence();
    // The socket's name still holds this program's socket.
    bool SocketIsOurs() const;
    // Listens on a new socket, put at the socket's name once it listens.
    void ListenAgain();
    // Makes the lock file and the socket again where a cleaner took them away.
    void KeepPlace();

    QString m_name;
    QString m_folder;
    std::unique_ptr<CInstanceLock> m_lock;
    QLocalServer* m_server = nullptr;
    // The socket this program listens on, as the file system names it.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    QTimer m_keepPlace;
    // The presence's listening socket; -1 when it has none.
    int m_presence = -1;
    // The folder could not be made again, which was said.
    bool m_placeLostSaid = false;
    std::map<QLocalSocket*, Connection> m_connections;
    uint64_t m_lastId = 0;
    // Requests read and not yet taken by the loop: each raises the window once.
    int m_arrived = 0;
    std::deque<Pending> m_pending;
    // Requests taken since the loop last told of them.
    std::vector<Request> m_taken;
    // The requests being served now, innermost last (a script run lets others in).
    std::vector<Pending> m_serving;
    QTimer m_retry;
};
