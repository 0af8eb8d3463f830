#pragma once
// The "Default File Settings" dialog's model: the default format, byte select, polarity,
// file address, empty fill and the auto-close of Read, edited on a copy of the program's
// defaults that OK hands back whole and Cancel drops. Nothing is written to the settings
// here: the defaults are saved when the main window closes and when a script starts.

#include "buffer/FileDefaults.h"
#include "buffer/FillValueEdits.h"

#include <span>
#include <string>

class CFileDefaultsDlg {
public:
    enum : uint32_t { IDS_AUTO_CLOSE_WARNING = 455 };

    explicit CFileDefaultsDlg(CFileDefaults& defaults);

    // The lists, each in its dialog order; byte select, polarity and empty fill list their
    // values in code order.
    static std::span<const int> Formats();
    int GetFormatIndex() const { return m_format; }
    int GetByteSelectIndex() const { return m_byteSelect; }
    int GetPolarityIndex() const { return m_polarity; }
    void ChooseFormat(int index);
    void ChooseByteSelect(int index);
    void ChoosePolarity(int index);
    // The address, byte-select, polarity and fill controls apply to the chosen format:
    // hidden for JEDEC, POF and JAM/STAPL.
    bool ShowsFileControls() const;

    CFillValueEdits& Fill() { return m_fill; }
    const CFillValueEdits& Fill() const { return m_fill; }
    bool FillEditsEnabled() const { return m_fill.EditsEnabled(); }
    void ChooseFillMode(int mode);
    bool TypeFillWord(const std::string& text) { return m_fill.TypeWord(text); }
    bool TypeFillByte(const std::string& text) { return m_fill.TypeByte(text); }

    bool GetAutoClose() const { return m_autoClose; }
    // Checking it warns that files will then close without asking.
    void SetAutoClose(bool on);

    // The address edit's text, "%08X" at the start.
    std::string fileAddressText;

    // "Reset": every control back to the settings of a first start.
    void Reset();
    // Takes the address; false (its message shown) keeps the dialog open with nothing
    // changed. Otherwise the defaults take every choice.
    bool OnOK();

private:
    CFileDefaults& m_defaults;
    int m_format = 0;
    int m_byteSelect = 0;
    int m_polarity = 0;
    CFillValueEdits m_fill;
    bool m_autoClose = false;
};
