/*
 * Copies OK-only boxes and notes to a sink as single lines, then passes them on to the base class.
 */
#include "platform/EchoingUi.h"

#include "platform/TextUtil.h"

CEchoingUi::CEchoingUi(std::function<void(const std::string& line)> sink)
    : m_sink(std::move(sink)) {}

int CEchoingUi::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon) {
    if (buttons == MsgButtons::Ok) {
        m_lastLine = OneLine(text, ": ");
        m_sink(m_lastLine);
        m_echoed = true;
    }
    return CForwardingUi::MessageBox(text, caption, buttons, icon);
}

void CEchoingUi::Note(const std::string& text) {
    // Leaves m_echoed and m_lastLine alone, so LastLine() still gives the last notice.
    m_sink(OneLine(text, ": "));
    CForwardingUi::Note(text);
}
