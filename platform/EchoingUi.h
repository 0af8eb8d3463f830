#pragma once
// For the object's lifetime every notice (a box with OK alone: an error, a warning) is also
// handed as one line to a sink, before the box shows; everything else is left to the services
// it stands in front of. A script run from the command line, or handed over by a later start,
// tells its starter this way why it stopped, as it happens, while the operator still sees the
// box.

#include "platform/ForwardingUi.h"

#include <functional>
#include <string>

class CEchoingUi : public CForwardingUi {
public:
    explicit CEchoingUi(std::function<void(const std::string& line)> sink);

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    // A word on a wait goes on as a line too; it is no notice of why anything failed.
    void Note(const std::string& text) override;
    // Whether any notice was handed on.
    bool Echoed() const { return m_echoed; }
    // The last line handed on; empty when none was.
    const std::string& LastLine() const { return m_lastLine; }

private:
    std::function<void(const std::string&)> m_sink;
    bool m_echoed = false;
    std::string m_lastLine;
};
