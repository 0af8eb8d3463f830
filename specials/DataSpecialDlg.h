#pragma once
// The frame of the special dialogs of the data shape: their bytes live in the active object
// window (Vireo) or in the programmer's RAM (Halcyon). It finds the bytes for a load or a
// store, keeps "Enable Edit" (the object buffer's own edit flag, or the box of a RAM dialog,
// which starts cleared), grows the buffer's range to the dialog's top address while editing,
// and reports a RAM transfer that failed. Showing the bytes never writes them: a derived
// dialog stores only after the user changed something.

#include "specials/SpecialBytes.h"
#include "specials/SpecialDlg.h"

#include <string>

class CDataSpecialDlg : public CSpecialDlg {
public:
    explicit CDataSpecialDlg(int idd) : CSpecialDlg(idd) {}

    bool IsLoaded() const { return m_loaded; }
    bool FieldsEnabled() const { return m_fieldsEnabled; }
    bool EditEnabled() const { return m_editEnabled; }
    bool EditChecked() const { return m_editChecked; }
    const std::string& EditText() const { return m_editText; }
    bool ShowsFileButtons() const { return IsVireo(); }
    // The id of "Read Device": 35001, or 1098 where the dialog's Read button reads the device.
    int ReadDeviceId() const { return m_readDeviceId; }

    void OnEnableEdit(bool on);
    void OnReadDevice();
    void OnOpenFile();

protected:
    // The bytes in their place; the derived dialog's data read or written through them.
    virtual bool LoadFrom(ISpecialBytes& bytes) = 0;
    virtual bool StoreTo(ISpecialBytes& bytes, bool ram) = 0;
    // The highest address the object buffer must reach while editing.
    virtual uint32_t TopAddress() const = 0;
    // The object buffer was just raised to reach TopAddress for editing.
    virtual void OnRangeRaised() {}

    // At opening: the edit box's text, the help text of the mode, the first load.
    void OpenData(uint32_t helpVireo, uint32_t helpHalcyon, const char* ramEditText);
    bool Load(int kind);
    bool Store();
    void UpdateEditState();

    int m_readDeviceId = 35001;

private:
    // True when the range had to grow.
    bool RaiseRange(ISpecialWindow& window);

    bool m_loaded = false;
    bool m_fieldsEnabled = false;
    bool m_editEnabled = false;
    bool m_editChecked = false;
    std::string m_editText = "Enable Edit";
};
