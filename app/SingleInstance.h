#pragma once
// One instance of the program at a time: the first holds a lock file and listens on a local
// socket named after the program; a second start finds the lock taken, asks the first over
// the socket to raise its window, and ends.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the program's name, for the lock file and the socket.
    explicit CSingleInstance(const QString& name, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when this process is the only one, or when no lock file can be made to tell;
    // false when another runs (it was asked to raise its window, as far as it could be
    // reached).
    bool Claim();
    // Called in the first instance when a later one asks it to come forward.
    std::function<void()> onRaise;
    // The first instance starts answering once its window exists.
    void Listen();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
