#pragma once
// A key held down repeats its press. A repeated Return or Enter presses no button: neither the
// button that has the focus nor a window's default button, so holding the key that closed a
// report never starts again the command that opened it (the next device programmed with the
// same serial number). Text fields still take repeated keys as typing.
//
// A repeat is told by its flag, or, where the flag was missed (the window system sends a held
// key as a release and a press of the same moment, and a loaded machine may not have the press
// in hand when it reads the release), by a press at the very moment of the key's last release:
// no hand lets a key go and presses it again within the same millisecond.

#include <QObject>

#include <cstdint>

class CRepeatedKeys : public QObject {
public:
    // Installs itself on the application for its lifetime.
    explicit CRepeatedKeys(QObject* parent = nullptr);
    ~CRepeatedKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // When Return or Enter was last let go, by the window system's clock; 0 before.
    uint64_t m_released = 0;
};
