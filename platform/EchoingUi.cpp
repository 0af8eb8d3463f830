#include "platform/EchoingUi.h"

#include "platform/TextUtil.h"

#include <ostream>

CEchoingUi::CEchoingUi(std::ostream& out, std::string prefix)
    : m_out(out), m_prefix(std::move(prefix)) {}

int CEchoingUi::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                           MsgIcon icon) {
    if (buttons == MsgButtons::Ok) {
        m_out << m_prefix << OneLine(text, ": ") << std::endl;
        m_echoed = true;
    }
    return CForwardingUi::MessageBox(text, caption, buttons, icon);
}
