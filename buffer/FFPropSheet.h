#pragma once
// The "File Format Preferences" sheet's model: how tolerant the Intel hex and Motorola
// S-record readers are and how many data bytes their writers put in a record, kept in
// "File Formats"\"Intel Hex" and "File Formats"\"Mot Hex". The sheet starts from the stored
// values and writes them all back on OK; Cancel writes nothing.

#include "buffer/FileParams.h"

#include <string>

class CFFPropSheet {
public:
    enum Page : int { PAGE_INTEL_HEX, PAGE_MOT_HEX, PAGE_COUNT };
    enum : uint32_t { IDS_CAPTION = 196 };
    static constexpr int kMinBytesPerRecord = 1;
    static constexpr int kMaxBytesPerRecord = 128;

    // Reads both keys; a value of the wrong type or out of its range reads as its default.
    CFFPropSheet();

    HexFormatOptions& Options(int page) { return page == PAGE_MOT_HEX ? m_motHex : m_intelHex; }
    // The Motorola page has no zero-length record choice.
    static bool HasZeroLengthEof(int page) { return page == PAGE_INTEL_HEX; }
    // "Restore Defaults": the page's values of a first start.
    void RestoreDefaults(int page);
    // The bytes-per-record edit of a page: showing (save false) or taking it, 1 to 128.
    bool ExchangeBytesPerRecord(int page, bool save, std::string& text);
    // OK: writes every value of both keys.
    void Save() const;

private:
    HexFormatOptions m_intelHex;
    HexFormatOptions m_motHex;
};
