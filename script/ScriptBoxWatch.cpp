/*
 * MessageBox stores OK-only notices until m_stopped says the run is stopped, and forwards every
 * box; Take swaps the store out, leaving it empty.
 */
#include "script/ScriptBoxWatch.h"

std::vector<std::string> CScriptBoxWatch::Take() {
    std::vector<std::string> texts;
    texts.swap(m_texts);
    return texts;
}

int CScriptBoxWatch::MessageBox(const std::string& text, const std::string& caption,
                                MsgButtons buttons, MsgIcon icon) {
    if (buttons == MsgButtons::Ok && !(m_stopped && m_stopped()))
        m_texts.push_back(text);
    return CForwardingUi::MessageBox(text, caption, buttons, icon);
}
