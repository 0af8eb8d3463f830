#include "platform/StreamUi.h"

#include <ostream>

CStreamUi::CStreamUi(std::ostream& err) : m_err(err) { m_previous = SetUiServices(this); }

CStreamUi::~CStreamUi() { SetUiServices(m_previous); }

int CStreamUi::MessageBox(const std::string& text, const std::string&, MsgButtons buttons,
                          MsgIcon) {
    m_err << text << '\n';
    shown = true;
    if (buttons == MsgButtons::AbortRetryIgnore)
        return IDABORT;
    return buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
}
