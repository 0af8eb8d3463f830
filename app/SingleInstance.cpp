#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kConnectWaitMs = 1000;

// The lock lives with the user's runtime files (or the temporary folder without them), so
// each user has one instance of their own.
QString LockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

CSingleInstance::CSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name) {}

CSingleInstance::~CSingleInstance() {
    if (m_server)
        m_server->close();
}

bool CSingleInstance::Claim() {
    m_lock = std::make_unique<QLockFile>(QDir(LockFolder()).filePath(m_name + ".lock"));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // A lock file that cannot be made at all (no writable folder for it) tells nothing of
    // another instance: the program runs rather than end without a word.
    if (m_lock->error() != QLockFile::LockFailedError)
        return true;
    // Another instance runs: ask it to come forward. Before its window exists it does not
    // listen yet, and nothing is raised.
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(kConnectWaitMs)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(kConnectWaitMs);
        socket.disconnectFromServer();
    }
    return false;
}

void CSingleInstance::Listen() {
    if (m_server)
        return;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(m_name);
    m_server->listen(m_name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (onRaise)
                onRaise();
        }
    });
}
