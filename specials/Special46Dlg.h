#pragma once
// The configuration byte dialog (IDD 259) of special-function family 46: one byte 4 KiB
// behind the device's memory, in the active object window (Vireo) or in the programmer's RAM
// (Halcyon), as a two-digit hexadecimal box. Opening shows it and writes nothing; an accepted
// entry is written back at once.

#include "specials/DataSpecialDlg.h"
#include "specials/Family46Byte.h"

#include <string>

class CSpecial46Dlg : public CDataSpecialDlg {
public:
    static constexpr int kIdd = 259;
    static constexpr int kByteBox = 1007;

    CSpecial46Dlg() : CDataSpecialDlg(kIdd), m_data(0) { m_readDeviceId = 1098; }

    void OnInitDialog() override;
    void OnProg(int row) override;

    const CFamily46Byte& Data() const { return m_data; }
    // Empty until the byte was read.
    std::string BoxText() const;
    // A user's entry: false when refused (the window puts BoxText back and beeps). An empty
    // box keeps the byte and writes nothing.
    bool OnBoxEdited(const std::string& text);

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Load(bytes); }
    bool StoreTo(ISpecialBytes& bytes, bool) override { return m_data.Store(bytes); }
    uint32_t TopAddress() const override { return m_data.Address(); }

private:
    CFamily46Byte m_data;
};
