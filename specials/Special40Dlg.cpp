#include "specials/Special40Dlg.h"

#include "devices/DeviceTypeDlg.h"
#include "specials/SpecialBytes.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3513;
constexpr int kOperation25 = 25;
constexpr int kCalibrationRow = 4;

} // namespace

void CSpecial40Dlg::OnInitDialog() {
    const DeviceInfo& info = Controller()->SpecialDevice().GetDeviceInfo();
    m_data = CAvrFuseBytes(Variant(), info.Size);
    SetCaption("Special Functions");
    const AvrFuseLayout& layout = m_data.Layout();
    static const char* const labels[4] = {"Data EE", "Fuse Bits", "Lock Bits",
                                          "Prog Calibration Byte"};
    for (int row = 1; row <= 4; ++row) {
        Row(row).visible = true;
        Row(row).label = labels[row - 1];
    }
    Row(1).visible = layout.dataEeprom;
    Row(kCalibrationRow).visible = layout.calibrationWidth > 0;
    if (layout.fuseCount > 1)
        Row(2).label = "Fuse Bits (Low)";
    m_hasHelp = true;
    OpenData(kHelpObjectFile, kHelpObjectFile, "Enable Edit");
}

bool CSpecial40Dlg::LoadFrom(ISpecialBytes& bytes) {
    if (!m_data.Load(bytes))
        return false;
    // The calibration record carries the Auto flag of its row.
    if (m_data.Layout().calibrationWidth) {
        Row(kCalibrationRow).autoChecked = m_data.CalibrationOn();
        Controller()->SetSpecialEnable(kCalibrationRow - 1, m_data.CalibrationOn() ? 1 : 0);
        RefreshIndicator();
    }
    return true;
}

bool CSpecial40Dlg::ShowsBox(int id) const {
    const AvrFuseLayout& layout = m_data.Layout();
    if (id == kCalibrationBox)
        return layout.calibrationWidth > 0;
    if (id == kByteBoxes[1])
        return layout.fuseCount >= 2;
    if (id == kByteBoxes[2])
        return layout.fuseCount == 3;
    return id == kByteBoxes[0] || id == kByteBoxes[3];
}

std::string CSpecial40Dlg::BoxText(int id) const {
    if (id == kCalibrationBox)
        return m_data.CalibrationText();
    for (int i = 0; i < 4; ++i)
        if (kByteBoxes[i] == id)
            return m_data.ByteText(i);
    return {};
}

bool CSpecial40Dlg::OnBoxEdited(int id, const std::string& text) {
    if (!FieldsEnabled())
        return true;
    bool accepted = false;
    if (id == kCalibrationBox) {
        accepted = m_data.EditCalibrationAddress(text);
        Store(); // a value above the limit stores the limit
    } else {
        for (int i = 0; i < 4; ++i)
            if (kByteBoxes[i] == id && (accepted = m_data.EditByte(i, text)))
                Store();
    }
    return accepted;
}

bool CSpecial40Dlg::CalibrationWarning() const {
    if (!m_data.Layout().calibrationWidth || !IsVireo())
        return false;
    ISpecialWindow* window = Controller()->SpecialWindow(2);
    uint8_t calibration = 0xFF;
    return window && window->Read(m_data.CalibrationAddress(), &calibration, 1) &&
           calibration != 0xFF;
}

void CSpecial40Dlg::OnProg(int row) {
    if (!IsVireo())
        return;
    SpecialOpArgs args{row - 1};
    Controller()->RunSpecialOperation(kOperation25, args);
}

void CSpecial40Dlg::OnAuto(int row) {
    CDataSpecialDlg::OnAuto(row);
    if (row == kCalibrationRow) {
        m_data.SetCalibrationOn(Row(row).autoChecked);
        Store();
    }
}
