#pragma once
// One instance of the program at a time for each user. The first start holds a lock file and
// listens on a local socket, both in the user's runtime folder (GetRuntimeFolder); a later
// start finds the lock taken and hands its request to the first over the socket: come
// forward, open a file, or run a script and tell how it ended. Only one user's processes talk:
// the folder lets nobody else in, and each side checks whose process is at the other end.
//
// On the socket, one line each way: the request ("raise", "open PATH" or "script PATH", the
// path percent-encoded), answered at once with "queued"; when the request has been served,
// "say TEXT" lines (percent-encoded) and "ended STATUS", then the first instance hangs up.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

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
            Queued,   // taken; a raise or an open is not waited for any further
            Ended,    // served: status and said hold the answer
            Gone,     // the first instance hung up before it had served the request
            Stopped,  // this process was told to end while it waited
        };
        Outcome outcome = Outcome::NoAnswer;
        int status = 0;
        QStringList said;
    };
    // How often requests that must wait are asked again.
    static constexpr int kRetryMs = 250;
    // How long a later start waits for the first to take its request.
    static constexpr int kTakeWaitMs = 10000;

    // name: the program's name, for the lock file and the socket.
    explicit CSingleInstance(const QString& name, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when this process is the only one, or when no lock file can be made to tell;
    // false when another runs.
    bool Claim();
    // The first instance takes requests from now on; they wait until onRequest serves them.
    void Listen();
    // A later start: hands the request to the first and waits for it to be taken, and for a
    // script until it has run. Ends early when TerminationRequested() is set meanwhile.
    Reply Send(const Request& request);

    // In the first instance: called as each request comes in.
    std::function<void()> onRaise;
    // In the first instance: serves a request, or says to ask again later.
    std::function<Answer(const Request&)> onRequest;
    // In the first instance: the later start that waits for this request, being served now,
    // has gone (it was told to end).
    std::function<void(const Request&)> onAbandoned;

    // The socket's and the lock file's paths; empty when the user has no runtime folder.
    QString SocketPath() const;
    QString LockPath() const;

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        Request request;
    };

    void TakeConnection(QLocalSocket* socket);
    void ReadRequest(QLocalSocket* socket);
    void Serve();
    void Answered(QLocalSocket* socket, const Answer& answer);
    void Disconnected(QLocalSocket* socket);

    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::deque<Pending> m_pending;
    // The requests being served now, innermost last (a script run lets others in).
    std::vector<Pending> m_serving;
    QTimer m_retry;
};
