/*
 * Joins a script run to the Vireo's controller: the run calls the overrides of the base template's
 * interface, and they hand the work to m_ctrl, returning its result unchanged where there is one.
 * No state is kept here.
 */
#include "script/VireoScriptHost.h"

#include "controllers/VireoCtrl.h"
#include "platform/ShellState.h"

CVireoScriptHost::CVireoScriptHost(CVireoCtrl& ctrl) : CControllerScriptHost(ctrl) {}

const CScriptKeywordTable& CVireoScriptHost::Keywords() const { return VireoScriptKeywords(); }

int CVireoScriptHost::Family() const { return FAMILY_VIREO; }

int CVireoScriptHost::VerifyDevice() { return m_ctrl.VerifyDevice(0); }

int CVireoScriptHost::SetDeviceTypeByCode(uint16_t code) {
    return m_ctrl.SetDeviceTypeByCode(code, 0);
}

// Only raises a flag in the controller's frame, and nothing in this class lowers it again.
void CVireoScriptHost::MarkSpecialsExamined() { m_ctrl.GetFrame().specialsExamined = true; }

int CVireoScriptHost::SetAppendRange(uint32_t deviceFrom, uint32_t deviceTo, uint32_t fileFrom) {
    return m_ctrl.SetAppendRange(deviceFrom, deviceTo, fileFrom);
}

void CVireoScriptHost::SaveFamilySettings() {
    // The Auto special choices too: a device selected by the script sets its own defaults.
    m_ctrl.SaveSpecialSettings(-1);
}

int CVireoScriptHost::AutoTypeSelect() { return m_ctrl.AutoTypeSelect(); }

int CVireoScriptHost::PlayJamAction(int action) { return m_ctrl.PlayJamAction(action); }
