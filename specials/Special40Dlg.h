#pragma once
// The fuse and lock byte dialog (IDD 257) of special-function family 40 on the Vireo: the
// fuse bytes, the lock byte and the calibration record behind the device's EEPROM in the
// active object window, as two-digit hexadecimal boxes. Opening shows them and writes
// nothing; each accepted entry is written back at once.

#include "specials/AvrFuseBytes.h"
#include "specials/DataSpecialDlg.h"

#include <string>

class CSpecial40Dlg : public CDataSpecialDlg {
public:
    static constexpr int kIdd = 257;
    // The boxes of the fuse bytes (low, high, extended) and of the lock byte.
    static constexpr int kByteBoxes[4] = {1324, 1326, 1327, 1325};
    static constexpr int kCalibrationBox = 1505;

    CSpecial40Dlg() : CDataSpecialDlg(kIdd), m_data(0, 0) {}

    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;

    const CAvrFuseBytes& Data() const { return m_data; }
    // The boxes the variant shows: the fuse bytes it has, the lock, the calibration address.
    bool ShowsBox(int id) const;
    std::string BoxText(int id) const;
    // A user's entry in a box: false when refused (the window puts BoxText back and beeps).
    bool OnBoxEdited(int id, const std::string& text);
    // The calibration address points at a byte that is not 0xFF in the object window.
    bool CalibrationWarning() const;

protected:
    bool LoadFrom(ISpecialBytes& bytes) override;
    bool StoreTo(ISpecialBytes& bytes, bool) override { return m_data.Store(bytes); }
    uint32_t TopAddress() const override { return m_data.EditEnd(); }

private:
    CAvrFuseBytes m_data;
};
