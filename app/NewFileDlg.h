#pragma once
// "Specify new file": the format of a new, empty object file and its size, as its highest
// address (or its number of fuses for a JEDEC file). File > New proposes the size of the
// selected device.

#include <cstdint>
#include <string>
#include <vector>

class CNewFileDlg {
public:
    static constexpr int kMinFuses = 1;
    static constexpr int kMaxFuses = 64000;

    // The formats offered, in list order, each with its name.
    struct FormatRow {
        int format;
        uint32_t nameId;
    };
    static const std::vector<FormatRow>& Formats();

    // The proposals of a selected device of the family: its file kind, the end address of its
    // first memory area and its width code (1: 16 bits). A 16-bit memory device is proposed
    // in words, two bytes an address; a fuse map's size only on the families that program
    // them. False when the device proposes nothing.
    bool PresetFromDevice(int family, int fileKind, uint32_t areaEnd, int widthCode);

    int GetFormat() const { return m_format; }
    void SetFormat(int format) { m_format = format; }
    // JEDEC asks for fuses, every other format for the highest address.
    bool AsksForFuses() const;

    // OK: takes the address (hexadecimal) and the fuse count from their fields, both even
    // while one is hidden; false after the message of the first that is not valid.
    enum Field { NO_FIELD, ADDRESS_FIELD, FUSES_FIELD };
    bool TakeValues(const std::string& address, const std::string& fuses, Field* wrong = nullptr);
    // 1 to 8 hexadecimal digits.
    static bool ParseHexAddress(const std::string& text, uint32_t& value);

    // The new file's size: fuses for JEDEC, else the highest address plus one, in bytes
    // (twice that in words); at most the 32-bit space.
    uint32_t GetSize() const;

    uint32_t m_highAddress = 255;
    int m_fuses = 100;
    bool m_twoBytes = false;

private:
    int m_format = 4;
};
