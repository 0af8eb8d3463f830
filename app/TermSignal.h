#pragma once
// SIGTERM and SIGINT close the main window as the user's Exit does (documents offered for
// saving, settings saved), rather than killing the program mid-write.

#include <QObject>

#include <functional>

class QSocketNotifier;

class CTermSignal : public QObject {
    Q_OBJECT
public:
    // The close runs on the event loop, never inside the signal handler.
    explicit CTermSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~CTermSignal() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
