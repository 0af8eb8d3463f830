#pragma once
// A key held down repeats its press. A repeated Return or Enter presses no button: neither the
// button that has the focus nor a window's default button, so holding the key that closed a
// report never starts again the command that opened it (the next device programmed with the
// same serial number). Text fields still take repeated keys as typing.

#include <QObject>

class CRepeatedKeys : public QObject {
public:
    // Installs itself on the application for its lifetime.
    explicit CRepeatedKeys(QObject* parent = nullptr);
    ~CRepeatedKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
