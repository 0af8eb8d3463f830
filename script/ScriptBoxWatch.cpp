#include "script/ScriptBoxWatch.h"

CScriptBoxWatch::CScriptBoxWatch(std::function<bool()> stopped) : m_stopped(std::move(stopped)) {
    m_next = SetUiServices(this);
}

CScriptBoxWatch::~CScriptBoxWatch() { SetUiServices(m_next); }

std::vector<std::string> CScriptBoxWatch::Take() {
    std::vector<std::string> texts;
    texts.swap(m_texts);
    return texts;
}

int CScriptBoxWatch::MessageBox(const std::string& text, const std::string& caption,
                                MsgButtons buttons, MsgIcon icon) {
    if (buttons == MsgButtons::Ok && !(m_stopped && m_stopped()))
        m_texts.push_back(text);
    return m_next->MessageBox(text, caption, buttons, icon);
}
