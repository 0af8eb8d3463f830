/*
 * Builds the buttons from the table of programmer models and turns a pressed row into a model and
 * family. DoModal sets the default first, lets the installed windows run the dialog and returns
 * what Choose left; the window's own result is ignored, so Escape yields Vireo.
 */
#include "link/DemoModeDlg.h"

#include "link/ConnectionWindows.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"

#include <vector>

namespace {
// The models offered, in model order, then Abort.
std::vector<CDemoModeDlg::Choice> MakeChoices() {
    std::vector<CDemoModeDlg::Choice> choices;
    // A row with demoControl 0 has no button.
    for (const ProgrammerModelRow& row : ProgrammerModels())
        if (row.demoControl != 0)
            choices.push_back({row.demoControl, row.demoLabel, row.model, row.family});
    choices.push_back({1035, "&Abort", MODEL_NONE, FAMILY_NONE});
    return choices;
}

const std::vector<CDemoModeDlg::Choice>& AllChoices() {
    // Built once on first use and never changed, so the spans given out by Choices stay valid.
    static const std::vector<CDemoModeDlg::Choice> choices = MakeChoices();
    return choices;
}
} // namespace

std::span<const CDemoModeDlg::Choice> CDemoModeDlg::Choices() { return AllChoices(); }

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
    const std::span<const Choice> choices = Choices();
    if (row >= choices.size())
        return;
    m_model = choices[row].model;
    m_family = choices[row].family;
}
