#pragma once
// How a serial number is stored in a device: the settings word of a serial-number control
// file, the lengths its format allows, the bytes a number's text becomes and the number that
// follows it.
//
// The settings word: bit 0 the base of the text (0 hexadecimal, 1 decimal; an old value 2
// counts as decimal), bits 3-4 the adjust field (1 inverse), bit 5 the unit order (1 most
// significant first), bit 6 the byte order inside a 16-bit word (1 most significant first),
// bits 7-9 the format, bit 14 the data width (1 words of 12 to 16 bits).

#include <cstdint>
#include <string>
#include <vector>

enum SerialFormat : int {
    SERIAL_BINARY = 0,
    SERIAL_BCD = 1,
    SERIAL_ASCII_DECIMAL = 2,
    SERIAL_PIC = 3,
    SERIAL_NIBBLE = 4,
    SERIAL_UNICODE_DECIMAL = 5,
    SERIAL_UNICODE_HEX = 6,
};

enum SerialAdjust : int { SERIAL_ADJUST_NONE = 0, SERIAL_ADJUST_INVERSE = 1 };

class CSerialEncoding {
public:
    explicit CSerialEncoding(uint16_t word = 0) : m_word(word) {}
    uint16_t Word() const { return m_word; }

    bool IsDecimal() const { return (m_word & 3) != 0; }
    int GetFormat() const { return (m_word >> 7) & 7; }
    int GetAdjust() const { return (m_word >> 3) & 3; }
    bool IsMsFirst() const { return (m_word & kMsFirst) != 0; }
    bool IsMsByteFirst() const { return (m_word & kMsByteFirst) != 0; }
    bool IsWordWidth() const { return (m_word & kWordWidth) != 0; }
    bool IsUnicode() const;

    // The base bit; bits 1 and 2 are cleared with it.
    void SetDecimal(bool decimal);
    void SetFormat(int format);
    void SetAdjust(int adjust);
    void SetMsFirst(bool on) { SetBit(kMsFirst, on); }
    void SetMsByteFirst(bool on) { SetBit(kMsByteFirst, on); }
    void SetWordWidth(bool on) { SetBit(kWordWidth, on); }

    // The base the format forces (BCD and the decimal formats decimal; PIC mode, Nibble and
    // Unicode Hexadecimal hexadecimal; Binary keeps its own).
    void ApplyBaseRule();
    // The largest length in bytes of the format (8 for the unused format value 7).
    int GetMaxLength() const;
    // The number's bytes are arranged in 16-bit words: not PIC mode, and word width, a
    // Unicode format or an even length.
    bool HasWordOrder(int length) const;
    // The characters of the number's text for a length in bytes.
    int GetTextLength(int length) const;
    // The bytes of the adjust field for a length: none, the length (inverse) or 2.
    int GetAdjustLength(int length) const;
    // The characters the number's text may hold: decimal digits for a decimal base or BCD,
    // else upper-case hexadecimal digits.
    bool IsDigitAllowed(char c) const;
    bool IsTextValid(const std::string& text, int maxLength) const;

    // The text's bytes in device order, from the lowest address. False when a decimal Binary
    // number does not fit the length (its bytes then all 0).
    bool Encode(const std::string& text, int length, std::vector<uint8_t>& bytes) const;
    // The number after the text, of the same length.
    std::string Advance(std::string text) const;

    // 0 to 15 for "0" to "9" and "A" to "F", 0 for anything else.
    static int DigitValue(char c);

private:
    static constexpr uint16_t kMsFirst = 1u << 5;
    static constexpr uint16_t kMsByteFirst = 1u << 6;
    static constexpr uint16_t kWordWidth = 1u << 14;

    void SetBit(uint16_t bit, bool on) { m_word = on ? (m_word | bit) : (m_word & ~bit); }
    // Text-order bytes into device order: units of a byte, or of a 16-bit word when words is
    // set; the units in text order or reversed by the unit order, a word's bytes as they
    // come or swapped by the byte order.
    static std::vector<uint8_t> Arrange(const std::vector<uint8_t>& bytes, bool words, bool msFirst,
                                        bool msByteFirst);
    bool EncodeDecimalBinary(const std::string& text, int length,
                             std::vector<uint8_t>& bytes) const;

    uint16_t m_word;
};
