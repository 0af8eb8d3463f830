#pragma once
// The special-byte dialog (IDD 258) of special-function family 42 on the Vireo: the status,
// vector, BVEC0 and I2CSLAVE bytes as two-digit hexadecimal boxes and the lock and clock bits
// as check boxes, over the bytes behind the device's memory in the active object window.
// Opening and reading show the bytes and write nothing; each accepted entry and each click
// of a bit is written back at once.

#include "specials/DataSpecialDlg.h"
#include "specials/Family42Bytes.h"

#include <string>

class CSpecial42Dlg : public CDataSpecialDlg {
public:
    static constexpr int kIdd = 258;
    // The boxes of status, vector (BVEC1), BVEC0 and I2CSLAVE.
    static constexpr int kByteBoxes[4] = {1428, 1429, 1430, 1431};
    // The bit boxes of the lock byte (Lock 1, Lock 2, Lock 3, Config, which stays hidden) and
    // of the clock byte.
    static constexpr int kLockBoxes[4] = {1087, 1088, 1089, 1091};
    static constexpr int kClockBox = 1090;

    CSpecial42Dlg() : CDataSpecialDlg(kIdd), m_data(0, 0) { m_readDeviceId = 1098; }

    void OnInitDialog() override;
    void OnProg(int row) override;

    const CFamily42Bytes& Data() const { return m_data; }
    // The byte and bit boxes the variant shows, their labels and their contents.
    bool ShowsBox(int id) const;
    std::string BoxLabel(int id) const;
    // Empty until the bytes were read.
    std::string BoxText(int id) const;
    bool BitChecked(int id) const;
    // A user's entry in a byte box: false when refused (the window puts BoxText back and
    // beeps). A click of a bit box.
    bool OnBoxEdited(int id, const std::string& text);
    void OnBitClicked(int id, bool on);
    // The note that the status byte should be 00 (not with the variant that has none).
    bool ShowsNote() const { return Variant() != 3; }

protected:
    // Variant 3 has no status row: its clock row's Auto box stands for flag 2.
    int AutoIndex(int row) const override;
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Load(bytes); }
    bool StoreTo(ISpecialBytes& bytes, bool) override { return m_data.Store(bytes); }
    uint32_t TopAddress() const override;
    // Bytes the buffer did not reach start as zeros, the status a running part needs.
    void OnRangeRaised() override;

private:
    CFamily42Bytes m_data;
};
