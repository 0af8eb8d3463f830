#pragma once
// The default file settings: the format a file is opened in and the per-file settings it
// starts with, kept in the settings section "File Parameters". The shell's "Default File
// Settings" dialog and the scripts change them; the object buffer reads them when it opens
// or creates a file.

#include <cstdint>

class CFileDefaults {
public:
    // Reads "File Parameters"; a value of the wrong type, out of its range or too long reads
    // as its default.
    void LoadSettings();
    // Writes all seven values; a format without a key removes "format", so that the next
    // start opens files by extension.
    void SaveSettings() const;

    int GetFormat() const { return m_nFormat; }
    int GetByteSelect() const { return m_nByteSelect; }
    int GetPolarity() const { return m_nPolarity; }
    uint32_t GetFileAddress() const { return m_nFileAddress; }
    int GetFillMode() const { return m_nFillMode; }
    uint16_t GetFillValue() const { return m_nFillWord; }
    int GetReadAutoClose() const { return m_bReadAutoClose; }

    void SetFormat(int format) { m_nFormat = format; }
    void SetPolarity(int polarity) { m_nPolarity = polarity; }
    // 1 for a byte select 0 to 3; 0 and no change for any other value.
    int SetByteSelect(int value);
    void SetFileAddress(uint32_t address) { m_nFileAddress = address; }
    // 1 for a fill mode 0 or 1; 0 and no change for any other value.
    int SetFillMode(int value);
    void SetFillValue(uint32_t value) { m_nFillWord = static_cast<uint16_t>(value); }
    void SetReadAutoClose(int on) { m_bReadAutoClose = on != 0; }

private:
    int m_nFormat = 2; // by extension
    int m_nByteSelect = 0;
    int m_nPolarity = 0;
    uint32_t m_nFileAddress = 0;
    int m_nFillMode = 0;
    uint16_t m_nFillWord = 0x1234;
    int m_bReadAutoClose = 0;
};

// The program's one set of defaults, loaded from the settings on first use.
CFileDefaults& FileDefaults();
