#include "app/SingleInstance.h"

#include "platform/Folders.h"
#include "platform/ForcedEnd.h"
#include "platform/InstanceLock.h"
#include "platform/StopRequest.h"
#include "platform/Termination.h"
#include "platform/TestHold.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kConnectWaitMs = 1000;
// How often the first looks that its lock file and socket still bear their names.
constexpr int kKeepPlaceMs = 1000;
// How often a later start asks again for the socket of a first start that is still coming up.
constexpr int kListenLookMs = 50;
// How often a later start that waits looks whether it was told to end.
constexpr int kEndLookMs = 100;
// Longest request line: a path of PATH_MAX bytes, every one of them percent-encoded.
constexpr qint64 kLineLimit = 3 * 4096 + 16;

constexpr const char* kKindNames[] = {"raise", "open", "script"};

// A later start waits without an event loop: a signal its handler noted is its request to end.
bool ToldToEnd() {
    if (const int signal = StopSignal(); signal != 0 && !TerminationRequested())
        RequestTermination(signal);
    return TerminationRequested();
}

// The address of the presence of a first start on its place: a socket of the abstract
// namespace, which no cleaner of a folder can take away. It is named after the place (the
// runtime folder the system names, else the one of the session's own), so that starts that
// would share a folder share it, and others (a test's private session) do not.
sockaddr_un PresenceAddress(const QString& folder, socklen_t& length) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string place = xdg && *xdg == '/' ? std::string(xdg) : folder.toStdString();
    const std::string name = "qel-place-" + std::to_string(::geteuid()) + "-" +
                             std::to_string(std::hash<std::string>{}(place));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

QByteArray RequestLine(const CSingleInstance::Request& request) {
    QByteArray line = kKindNames[static_cast<int>(request.kind)];
    if (request.kind != CSingleInstance::Request::Kind::Raise)
        line += ' ' + request.path.toUtf8().toPercentEncoding();
    return line + '\n';
}

std::optional<CSingleInstance::Request> ParseRequest(QByteArray line) {
    line = line.trimmed();
    const int space = line.indexOf(' ');
    const QByteArray kind = space < 0 ? line : line.left(space);
    const QString path =
        space < 0 ? QString()
                  : QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(space + 1)));
    for (int i = 0; i < 3; ++i) {
        if (kind != kKindNames[i])
            continue;
        CSingleInstance::Request request{static_cast<CSingleInstance::Request::Kind>(i), path};
        // A file is named by its absolute path: the two programs have different folders.
        const bool named = request.kind != CSingleInstance::Request::Kind::Raise;
        if (named != path.startsWith('/'))
            return std::nullopt;
        return request;
    }
    return std::nullopt;
}

} // namespace

CSingleInstance::CSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name), m_folder(QString::fromStdString(GetRuntimeFolder())) {
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CSingleInstance::Serve);
}

CSingleInstance::~CSingleInstance() {
    if (m_presence >= 0)
        ::close(m_presence);
    if (m_server) {
        // Only its own socket: another's, put at the name since, stays.
        if (SocketIsOurs())
            ::unlink(SocketPath().toLocal8Bit().constData());
        m_server->close();
        RemoveAtForcedEnd(Leftover::Socket, {});
    }
    if (m_lock && m_lock->Holds()) {
        RemoveAtForcedEnd(Leftover::Lock, {});
        m_lock->Release();
    }
}

QString CSingleInstance::SocketPath() const {
    return m_folder.isEmpty() ? QString() : m_folder + m_name + ".socket";
}

QString CSingleInstance::LockPath() const {
    return m_folder.isEmpty() ? QString() : m_folder + m_name + ".lock";
}

bool CSingleInstance::Claim() {
    // Without a folder of the user's own nothing tells of another instance: the program runs,
    // and says that a later start will not find it.
    if (m_folder.isEmpty()) {
        SayNoPlace("no runtime folder of this user's own could be found or made");
        return true;
    }
    if (!m_lock)
        m_lock = std::make_unique<CInstanceLock>(LockPath().toStdString());
    const CInstanceLock::State state = m_lock->Take();
    if (state == CInstanceLock::State::Unknown)
        SayNoPlace(LockPath().toStdString() + " cannot be made or locked (" + std::strerror(errno) +
                   ")");
    // A lock file another took away under a program that still runs: the program that answers
    // on the socket, or is present while it makes its place again, is the first, and this start
    // hands over to it.
    if (state == CInstanceLock::State::Free && (SocketAnswers() || PresenceAnswers())) {
        m_lock->Release();
        return false;
    }
    // A program ended by force leaves no lock behind.
    if (m_lock->Holds())
        RemoveAtForcedEnd(Leftover::Lock, m_lock->Path());
    return state != CInstanceLock::State::Held;
}

void CSingleInstance::SayNoPlace(const std::string& why) {
    std::cerr << "qel: " << why
              << ": this program cannot tell whether another Qel runs, and a later start will "
                 "not find it (it opens a program of its own)\n";
}

bool CSingleInstance::SocketAnswers() const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    const bool answers =
        socket.waitForConnected(kConnectWaitMs) && PeerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return answers;
}

bool CSingleInstance::PresenceAnswers() const {
    if (m_folder.isEmpty())
        return false;
    socklen_t length = 0;
    const sockaddr_un address = PresenceAddress(m_folder, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                         PeerIsThisUser(fd);
    ::close(fd);
    return answers;
}

void CSingleInstance::BindPresence() {
    socklen_t length = 0;
    const sockaddr_un address = PresenceAddress(m_folder, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Taken already (another user's process at the name): the place's files alone tell of this
    // program.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 128) != 0) {
        ::close(fd);
        return;
    }
    m_presence = fd;
    // A look of a later start is let go at once: it only asks whether this program is there.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [fd] {
        for (int look; (look = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            ::close(look);
    });
}

bool CSingleInstance::SocketIsOurs() const {
    struct stat named {};
    return m_socketInode != 0 && ::lstat(SocketPath().toLocal8Bit().constData(), &named) == 0 &&
           named.st_dev == m_socketDevice && named.st_ino == m_socketInode;
}

void CSingleInstance::KeepPlace() {
    // A cleaner took the folder away, or the lock file or the socket in it: each is made again,
    // so that a later start still finds this program first (it waits for this meanwhile, as the
    // program's presence tells it). A folder that cannot be made again is said, once.
    if (!KeepRuntimeFolder(m_folder.toStdString())) {
        if (!m_placeLostSaid) {
            m_placeLostSaid = true;
            SayNoPlace(m_folder.toStdString() + " was removed and cannot be made again (" +
                       std::strerror(errno) + ")");
        }
        return;
    }
    m_placeLostSaid = false;
    if (m_lock && m_lock->Holds() && !m_lock->StillNamed() && m_lock->Restore())
        RemoveAtForcedEnd(Leftover::Lock, m_lock->Path());
    if (m_server && !SocketIsOurs() && !SocketAnswers())
        ListenAgain();
}

// ---- The first instance ------------------------------------------------------------------------

void CSingleInstance::Listen() {
    if (m_server || m_folder.isEmpty())
        return;
    // What a program that ended without closing left: the lock says that none listens now.
    QLocalServer::removeServer(SocketPath());
    ListenAgain();
    BindPresence();
    m_keepPlace.setInterval(kKeepPlaceMs);
    connect(&m_keepPlace, &QTimer::timeout, this, &CSingleInstance::KeepPlace);
    m_keepPlace.start();
}

void CSingleInstance::ListenAgain() {
    // Bound under a name of its own and then renamed into place, so that the server, when it
    // closes, removes nothing by the socket's name (another's may stand there by then): the
    // socket is removed by its name only while the name still holds it.
    const QString bound = SocketPath() + QString(".%1").arg(::getpid());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = bound.toLocal8Bit();
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    ::unlink(path.constData());
    struct stat made {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0700) != 0 || ::listen(fd, 50) != 0 ||
        ::lstat(path.constData(), &made) != 0 ||
        ::rename(path.constData(), SocketPath().toLocal8Bit().constData()) != 0) {
        ::unlink(path.constData());
        ::close(fd);
        return;
    }
    // A server that lost its name keeps its connections (their requests are still served); it
    // takes no more.
    if (m_server)
        m_server->close();
    m_server = new QLocalServer(this);
    if (!m_server->listen(fd)) {
        ::close(fd);
        return;
    }
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    RemoveAtForcedEnd(Leftover::Socket, SocketPath().toStdString());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            TakeConnection(socket);
    });
}

void CSingleInstance::TakeConnection(QLocalSocket* socket) {
    // Another user's process is never heard, whatever let it reach the socket.
    if (!PeerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_connections[socket] = {++m_lastId};
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Disconnected(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    ReadRequest(socket);
}

void CSingleInstance::ReadRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLineLimit)
            Release(socket);
        return;
    }
    const std::optional<Request> request = ParseRequest(socket->readLine(kLineLimit));
    if (!request) {
        Release(socket);
        return;
    }
    HoldForTest("serving");
    // One request a connection; what comes after it is read only for a stop.
    m_connections[socket].requested = true;
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMore(socket); });
    socket->write("queued\n");
    socket->flush();
    m_pending.push_back({socket, *request});
    ++m_arrived;
    m_taken.push_back(*request);
    // Served once the socket's handlers have returned: a box or a run of the request's never
    // has them below it.
    QMetaObject::invokeMethod(this, &CSingleInstance::Take, Qt::QueuedConnection);
    ReadMore(socket);
}

void CSingleInstance::ReadMore(QLocalSocket* socket) {
    while (socket->canReadLine())
        if (socket->readLine(kLineLimit).trimmed() == "stop")
            MarkGone(socket);
    // Whatever else comes is not kept.
    if (socket->bytesAvailable() > kLineLimit)
        socket->read(socket->bytesAvailable());
}

void CSingleInstance::Take() {
    for (const Request& request : std::exchange(m_taken, {}))
        if (onTaken)
            onTaken(request);
    if (m_arrived > 0 && onRaise) {
        m_arrived = 0;
        onRaise();
    }
    Serve();
}

void CSingleInstance::Serve() {
    if (!onRequest)
        return;
    std::deque<Pending> waiting;
    while (!m_pending.empty()) {
        const Pending item = m_pending.front();
        m_pending.pop_front();
        // A script whose starter gave up before it began is not run.
        if (item.request.kind == Request::Kind::Script && IsGone(item.socket)) {
            Release(item.socket);
            continue;
        }
        m_serving.push_back(item);
        const Answer answer =
            onRequest(item.request,
                      [this, socket = item.socket](const QString& line) { SayTo(socket, line); });
        m_serving.pop_back();
        if (answer.later)
            waiting.push_back(item);
        else
            Answered(item.socket, answer);
    }
    m_pending.insert(m_pending.begin(), waiting.begin(), waiting.end());
    if (m_pending.empty())
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void CSingleInstance::NoteRunBegun() {
    if (m_serving.empty())
        return;
    QLocalSocket* socket = m_serving.back().socket;
    if (!m_connections.count(socket) || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write("began\n");
    socket->flush();
}

void CSingleInstance::SayTo(QLocalSocket* socket, const QString& line) {
    if (!m_connections.count(socket) || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write("say " + line.toUtf8().toPercentEncoding() + '\n');
    socket->flush();
}

void CSingleInstance::Answered(QLocalSocket* socket, const Answer& answer) {
    for (const QString& line : answer.said)
        SayTo(socket, line);
    if (m_connections.count(socket) && socket->state() == QLocalSocket::ConnectedState) {
        socket->write("ended " + QByteArray::number(answer.status) + '\n');
        socket->flush();
    }
    Release(socket);
}

void CSingleInstance::Disconnected(QLocalSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found != m_connections.end() && found->second.requested)
        MarkGone(socket);
    else
        Release(socket);
}

void CSingleInstance::MarkGone(QLocalSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end() || found->second.gone)
        return;
    found->second.gone = true;
    const uint64_t id = found->second.id;
    // The run hears of it from the loop, as of everything else of the socket's.
    QMetaObject::invokeMethod(
        this,
        [this, socket, id] {
            const auto still = m_connections.find(socket);
            if (still == m_connections.end() || still->second.id != id || !onAbandoned)
                return;
            // Only a script's starter waits for its request.
            for (const Pending& item : m_serving)
                if (item.socket == socket && item.request.kind == Request::Kind::Script)
                    onAbandoned(item.request);
        },
        Qt::QueuedConnection);
}

bool CSingleInstance::IsGone(QLocalSocket* socket) const {
    const auto found = m_connections.find(socket);
    return found == m_connections.end() || found->second.gone;
}

void CSingleInstance::Release(QLocalSocket* socket) {
    if (!m_connections.erase(socket))
        return;
    socket->disconnect(this);
    // Deleted once it is closed, from the loop: what was written still goes out.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
    else
        QTimer::singleShot(kConnectWaitMs, socket, &QLocalSocket::abort);
}

// ---- A later start -----------------------------------------------------------------------------

bool CSingleInstance::HeldByAnother() const {
    if (m_folder.isEmpty())
        return false;
    if (m_lock && m_lock->Holds())
        return false;
    const CInstanceLock::State look = CInstanceLock(LockPath().toStdString()).Look();
    // A first whose lock file a cleaner took away still answers on its socket; one whose folder
    // went whole is still present, and makes its place again in a moment.
    return look == CInstanceLock::State::Held ||
           (look != CInstanceLock::State::Held && (SocketAnswers() || PresenceAnswers()));
}

CSingleInstance::Reply::Outcome CSingleInstance::Connect(QLocalSocket& socket) const {
    QElapsedTimer waited;
    waited.start();
    for (bool first = true;; first = false) {
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(kConnectWaitMs))
            return PeerIsThisUser(socket.socketDescriptor()) ? Reply::Outcome::Queued
                                                             : Reply::Outcome::NoAnswer;
        // The first start holds its place once it can show its window, but listens only once
        // its window is up: while it is coming up, it is asked again. A place let go meanwhile
        // (the first ended, or was killed) is free for this start to take.
        if (ToldToEnd())
            return Reply::Outcome::Stopped;
        if (!HeldByAnother())
            return Reply::Outcome::Free;
        if (waited.elapsed() >= kTakeWaitMs)
            return Reply::Outcome::NoAnswer;
        if (first)
            HoldForTest("waiting-for-first");
        // This start has no window to keep alive: it only looks again a moment later.
        QThread::msleep(kListenLookMs);
    }
}

namespace {

// A later start's wait for the answer to the request it sent: the first's lines as they come,
// a bound on the wait for the request to be taken, and a look now and then whether this
// process was told to end. The start has no windows: it waits on its socket alone, and a
// signal (noted by its handler) is seen at the next look.
class CReplyWait {
public:
    using Reply = CSingleInstance::Reply;
    using Request = CSingleInstance::Request;

    CReplyWait(QLocalSocket& socket, const Request& request,
               const std::function<void(const QString&)>& onSaid);
    Reply Run();

private:
    void Finish(Reply::Outcome outcome);
    void TakeWaitOver();
    void LookForStop();
    void Read();
    void Take(const QByteArray& line);
    void HungUp();

    QLocalSocket& m_socket;
    const Request& m_request;
    const std::function<void(const QString&)>& m_onSaid;
    // The wait for the request to be taken (and, once this process was told to end, for the
    // run's end), and how long it may last.
    QElapsedTimer m_takeWait;
    int m_takeWaitMs = CSingleInstance::kTakeWaitMs;
    Reply m_reply;
    bool m_finished = false;
};

CReplyWait::CReplyWait(QLocalSocket& socket, const Request& request,
                       const std::function<void(const QString&)>& onSaid)
    : m_socket(socket), m_request(request), m_onSaid(onSaid) {}

CReplyWait::Reply CReplyWait::Run() {
    m_takeWait.start();
    Read();
    while (!m_finished) {
        if (!m_socket.waitForReadyRead(kEndLookMs) &&
            m_socket.state() == QLocalSocket::UnconnectedState) {
            HungUp();
            break;
        }
        Read();
        if (m_finished)
            break;
        LookForStop();
        if (!m_finished && m_takeWait.isValid() && m_takeWait.elapsed() >= m_takeWaitMs)
            TakeWaitOver();
    }
    return m_reply;
}

void CReplyWait::Finish(Reply::Outcome outcome) {
    m_reply.outcome = outcome;
    m_finished = true;
}

void CReplyWait::TakeWaitOver() {
    Finish(m_reply.stopAsked ? Reply::Outcome::Stopped : Reply::Outcome::NoAnswer);
}

void CReplyWait::LookForStop() {
    if (!ToldToEnd() || m_reply.stopAsked)
        return;
    // The run this process waits for ends with it; its end is waited for a little, so that
    // this process ends with the run's own status.
    m_reply.stopAsked = true;
    m_socket.write("stop\n");
    m_socket.flush();
    if (m_reply.outcome != Reply::Outcome::Queued || m_request.kind != Request::Kind::Script) {
        Finish(Reply::Outcome::Stopped);
        return;
    }
    m_takeWait.start();
    m_takeWaitMs = CSingleInstance::kStopWaitMs;
}

void CReplyWait::Read() {
    while (!m_finished && m_socket.canReadLine())
        Take(m_socket.readLine().trimmed());
}

void CReplyWait::Take(const QByteArray& line) {
    if (line == "queued") {
        m_takeWait.invalidate();
        m_reply.outcome = Reply::Outcome::Queued;
        // A file is waited for until it is open, or refused.
        if (m_request.kind == Request::Kind::Raise)
            Finish(Reply::Outcome::Queued);
    } else if (line == "began") {
        m_reply.began = true;
    } else if (line.startsWith("say ")) {
        const QString said = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(4)));
        m_reply.said << said;
        if (m_onSaid)
            m_onSaid(said);
    } else if (line.startsWith("ended ")) {
        m_reply.status = line.mid(6).toInt();
        Finish(Reply::Outcome::Ended);
    }
}

void CReplyWait::HungUp() {
    Read();
    if (m_finished)
        return;
    if (m_reply.stopAsked)
        Finish(Reply::Outcome::Stopped);
    else
        Finish(m_reply.outcome == Reply::Outcome::Queued ? Reply::Outcome::Gone
                                                         : Reply::Outcome::NoAnswer);
}

} // namespace

CSingleInstance::Reply CSingleInstance::Send(const Request& request,
                                             const std::function<void(const QString&)>& onSaid) {
    Reply reply;
    if (m_folder.isEmpty())
        return reply;
    QLocalSocket socket;
    if (const Reply::Outcome connected = Connect(socket); connected != Reply::Outcome::Queued) {
        reply.outcome = connected;
        return reply;
    }
    socket.write(RequestLine(request));
    socket.flush();
    reply = CReplyWait(socket, request, onSaid).Run();
    // Hung up on before it took the request, and the place let go: free for this start.
    if (reply.outcome == Reply::Outcome::NoAnswer && !reply.stopAsked && !HeldByAnother())
        reply.outcome = Reply::Outcome::Free;
    return reply;
}
