#include "specials/OptionByteDlg.h"

void COptionByteDlg::OnAuto(int row) {
    if (!m_directAuto) {
        CSpecialDlg::OnAuto(row);
        return;
    }
    if (row < 1 || row > kRows || !Controller())
        return;
    Controller()->StoreSpecialFlag(AutoIndex(row), Row(row).autoChecked ? 1 : 0);
    RefreshIndicator();
}

void COptionByteDlg::RunOperation(int code, uint32_t value) {
    std::array<uint8_t, 5> state{};
    SpecialOpArgs args{code, state.data(), StateLength(), value};
    if (!Controller() || !Controller()->RunSpecialOperation(OperationCode(), args))
        return;
    m_state = state;
    m_stateRead = true;
}
