/*
 * Passes a script's device statements on to the Garnet controller and hands its result codes back
 * unchanged. The family number and the keyword table are fixed here and do not depend on the
 * controller's state.
 */
#include "script/GarnetScriptHost.h"

#include "controllers/GarnetCtrl.h"
#include "platform/ShellState.h"

CGarnetScriptHost::CGarnetScriptHost(CGarnetCtrl& ctrl) : CControllerScriptHost(ctrl) {}

const CScriptKeywordTable& CGarnetScriptHost::Keywords() const { return GarnetScriptKeywords(); }

int CGarnetScriptHost::Family() const { return FAMILY_GARNET; }

// The statement brings no argument of its own, so the controller gets a fixed 0.
int CGarnetScriptHost::VerifyDevice() { return m_ctrl.VerifyDevice(0); }

int CGarnetScriptHost::SetDeviceTypeByCode(uint16_t code) {
    return m_ctrl.SetDeviceTypeByCode(code);
}

int CGarnetScriptHost::SetAppendRange(uint32_t deviceStart, uint32_t deviceEnd,
                                      uint32_t fileStart) {
    return m_ctrl.SetAppendRange(deviceStart, deviceEnd, fileStart);
}

int CGarnetScriptHost::ExecuteScriptSpecial(int number, uint32_t value) {
    return m_ctrl.ExecuteScriptSpecial(number, value);
}
