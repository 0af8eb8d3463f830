#pragma once
// For its lifetime, keeps the texts of the notices (boxes with OK alone: errors, warnings)
// that come up while a run is not stopped, and passes every call on to the services in front
// of which it stands. A controller's command that ends the run shows why in a box of its own;
// the run writes that reason to the event log as it writes its own errors.

#include "platform/ForwardingUi.h"

#include <functional>
#include <string>
#include <vector>

class CScriptBoxWatch : public CForwardingUi {
public:
    // stopped: the run has been stopped (Abort, the program's end); a box that comes up after
    // that is the stop's consequence, not a reason of its own.
    explicit CScriptBoxWatch(std::function<bool()> stopped) : m_stopped(std::move(stopped)) {}

    // The texts kept since the last call.
    std::vector<std::string> Take();

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;

private:
    std::function<bool()> m_stopped;
    std::vector<std::string> m_texts;
};
