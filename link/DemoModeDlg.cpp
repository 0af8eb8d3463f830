#include "link/DemoModeDlg.h"

#include "link/ConnectionWindows.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"

namespace {
constexpr CDemoModeDlg::Choice kChoices[] = {
    {1124, "&Vireo Prime", MODEL_VIREO, FAMILY_VIREO},
    {1125, "Halcyon20 (uses RK&2)", MODEL_HALCYON20, FAMILY_HALCYON},
    {1126, "Halcyon30 (uses RK&3)", MODEL_HALCYON30, FAMILY_HALCYON},
    {1127, "Halcyon40 (uses RK&4)", MODEL_HALCYON40, FAMILY_HALCYON},
    {1128, "Halcyon50 (uses RK&5)", MODEL_HALCYON50, FAMILY_HALCYON},
    {1129, "Halcyon60 (uses RK&6)", MODEL_HALCYON60, FAMILY_HALCYON},
    {1130, "Halcyon90 (uses RK&9)", MODEL_HALCYON90, FAMILY_HALCYON},
    {1035, "&Abort", MODEL_NONE, FAMILY_NONE},
};
} // namespace

std::span<const CDemoModeDlg::Choice> CDemoModeDlg::Choices() { return kChoices; }

int CDemoModeDlg::DoModal() {
    OnInitDialog();
    ConnectionWindows().RunDemoMode(*this);
    return m_model;
}

void CDemoModeDlg::OnInitDialog() {
    m_text = LoadString(kTextId);
    m_model = MODEL_VIREO;
    m_family = FAMILY_VIREO;
}

void CDemoModeDlg::Choose(size_t row) {
    if (row >= std::size(kChoices))
        return;
    m_model = kChoices[row].model;
    m_family = kChoices[row].family;
}
