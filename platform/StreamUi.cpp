/*
 * Puts itself in as the current UI services on construction and restores the previous ones on
 * destruction, so nested objects must end in reverse order of their making.
 */
#include "platform/StreamUi.h"

#include <ostream>
#include <utility>

CStreamUi::CStreamUi(std::ostream& err, std::string prefix)
    : m_err(err), m_prefix(std::move(prefix)) {
    m_previous = SetUiServices(this);
}

CStreamUi::~CStreamUi() { SetUiServices(m_previous); }

int CStreamUi::MessageBox(const std::string& text, const std::string&, MsgButtons buttons,
                          MsgIcon) {
    m_err << m_prefix << text << '\n';
    shown = true;
    if (buttons == MsgButtons::AbortRetryIgnore)
        return IDABORT;
    return buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
}
