#pragma once
// The user's press of a mouse button or a key in a window begins a new request
// (platform/Request.h): a click in a dialog that talks to the programmer is asked anew. The
// answer to a message box is not: it goes on with what the box interrupted, and a sequence of
// commands that met an unplugged programmer says so once, however many boxes it shows.

#include <QObject>

class CRequestInput : public QObject {
public:
    // Installs itself on the application for its lifetime.
    explicit CRequestInput(QObject* parent = nullptr);
    ~CRequestInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
