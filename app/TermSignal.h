#pragma once
// SIGTERM, SIGINT and SIGHUP reach the program on its event loop, never inside the signal
// handler, also while a modal window runs its own loop; the waits for the programmer see them
// at once (platform/StopRequest.h). SIGPIPE no longer ends the program: the write fails.

#include <QObject>

#include <functional>

class QSocketNotifier;

class CTermSignal : public QObject {
    Q_OBJECT
public:
    // onSignal runs on the event loop with the signal's number, once for every signal.
    explicit CTermSignal(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~CTermSignal() override;

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
