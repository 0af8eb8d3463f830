#pragma once
// For the object's lifetime every notice (a box with OK alone: an error, a warning) is also
// written to a stream as one line behind a prefix, before the box shows; everything else is
// left to the services it stands in front of. A script run from the command line tells its
// shell this way why it stopped, while the operator still sees the box.

#include "platform/ForwardingUi.h"

#include <iosfwd>
#include <string>

class CEchoingUi : public CForwardingUi {
public:
    CEchoingUi(std::ostream& out, std::string prefix);

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    // Whether any notice was written.
    bool Echoed() const { return m_echoed; }

private:
    std::ostream& m_out;
    const std::string m_prefix;
    bool m_echoed = false;
};
