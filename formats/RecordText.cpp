#include "formats/RecordText.h"

namespace {

// The end-of-file mark of old systems: text where nothing but more of it follows.
constexpr uint8_t kEndMark = 0x1A;

// Characters every text may hold: the printable ones of ASCII, every byte above 7F (a character
// of Latin-1 or Windows-1252, or part of one of UTF-8), and tab, line feed, vertical tab, form
// feed and carriage return.
struct TextBytes {
    bool text[256];
    constexpr TextBytes() : text() {
        for (int c = 0; c < 256; ++c)
            text[c] = (c >= 0x20 && c != 0x7F) || (c >= 0x09 && c <= 0x0D);
    }
};
constexpr TextBytes kTextBytes{};

// Bytes above 7F in a row that no text holds unless it is UTF-8.
constexpr uint32_t kLongHighRun = 8;

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(uint8_t c) { return c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A UTF-16 code unit as the character the record grammars read: ASCII as it is, NUL as NUL (no
// text holds it), anything else as a character that is no digit and no mark.
uint8_t UnitAsChar(uint32_t unit) { return unit < 0x80 ? static_cast<uint8_t>(unit) : '?'; }

} // namespace

CRecordText::CRecordText(CObjFileRead& source)
    : m_Source(source), m_pBlock(std::make_unique<uint8_t[]>(kBlockSize)) {}

void CRecordText::Rewind() {
    m_bWatching = false;
    uint8_t mark[2] = {};
    m_Source.SeekTo(0);
    const size_t n = m_Source.ReadBlock(mark, sizeof mark);
    m_eEncoding = Encoding::Bytes;
    m_nTextStart = 0;
    if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        m_eEncoding = Encoding::Utf16Le;
    else if (n == 2 && mark[0] == 0xFE && mark[1] == 0xFF)
        m_eEncoding = Encoding::Utf16Be;
    else if (n == 2 && mark[0] == 0xEF && mark[1] == 0xBB)
        m_nTextStart = 3;
    StartAt(0);
}

void CRecordText::StartAt(uint64_t position) {
    m_Source.SeekTo(SourcePlace(position));
    m_nOffset = position;
    m_nPos = m_nCount = 0;
    // The text is read again from its start, or from just after a mark, which is no blank.
    m_bBlockStartsLine = position <= m_nTextStart;
}

void CRecordText::Restore(uint64_t position) {
    if (position >= m_nOffset && position <= m_nOffset + m_nCount)
        m_nPos = static_cast<size_t>(position - m_nOffset);
    else
        StartAt(position);
}

bool CRecordText::FillBlock() {
    if (m_bWatching)
        CheckThrough(m_nCount);
    m_bBlockStartsLine = LineStartsBefore(m_nCount);
    m_nOffset += m_nCount;
    m_nPos = m_nCount = 0;
    if (!IsUtf16()) {
        m_nCount = m_Source.ReadBlock(m_pBlock.get(), kBlockSize);
        return m_nCount > 0;
    }
    if (!m_pUnits)
        m_pUnits = std::make_unique<uint8_t[]>(2 * kBlockSize);
    const size_t got = m_Source.ReadBlock(m_pUnits.get(), 2 * kBlockSize);
    const uint8_t* units = m_pUnits.get();
    const bool little = m_eEncoding == Encoding::Utf16Le;
    for (size_t i = 0; i + 1 < got; i += 2) {
        const uint32_t first = units[i], second = units[i + 1];
        m_pBlock[i / 2] = UnitAsChar(little ? first | second << 8 : first << 8 | second);
    }
    // Half a code unit at the end of the file is no character.
    if (got % 2 != 0)
        m_pBlock[got / 2] = 0;
    m_nCount = got / 2 + got % 2;
    return m_nCount > 0;
}

bool CRecordText::SearchPast(int mark) {
    for (;;) {
        const void* found = std::memchr(m_pBlock.get() + m_nPos, mark, m_nCount - m_nPos);
        if (found) {
            m_nPos = static_cast<size_t>(static_cast<const uint8_t*>(found) - m_pBlock.get()) + 1;
            return true;
        }
        m_nPos = m_nCount;
        if (!FillBlock())
            return false;
    }
}

bool CRecordText::LineStartsBefore(size_t at) const {
    for (; at > 0; --at) {
        // A UTF-8 byte-order mark is no character of the first line.
        if (m_nOffset + at <= m_nTextStart)
            return true;
        const uint8_t c = m_pBlock[at - 1];
        if (IsLineEnd(c))
            return true;
        if (!IsBlank(c))
            return false;
    }
    return m_bBlockStartsLine;
}

bool CRecordText::MarkStartsLine() const { return LineStartsBefore(m_nPos - 1); }

bool CRecordText::NextMark(const CRecordGrammar& grammar) {
    while (SkipPast(grammar.Mark())) {
        if (MarkStartsLine())
            return true;
        const uint64_t after = Position();
        const bool whole = grammar.ReadsWhole(*this);
        Restore(after);
        if (whole)
            return true;
    }
    return false;
}

int64_t CRecordText::ReadDigits(int count, uint32_t& nibbleSum) {
    int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int c = NextChar();
        const int digit = c < 0 ? -1 : kHexDigits.value[c];
        if (digit < 0)
            return -1;
        // Lower-case letters came as 26..31; their low four bits are 10..15.
        const int nibble = digit >= 16 ? digit & 0x0F : digit;
        nibbleSum += static_cast<uint32_t>(nibble);
        value = value << 4 | nibble;
    }
    return value;
}

int CRecordText::ReadPair(bool refuseLowerCase) {
    const int first = NextChar();
    const int second = NextChar();
    if (first < 0 || second < 0)
        return -1;
    int high = kHexDigits.value[first];
    int low = kHexDigits.value[second];
    if (high < 0 || low < 0)
        return -1;
    if (high >= 16 || low >= 16) {
        if (refuseLowerCase)
            return -1;
        // Lower-case letters came as 26..31; their low four bits are 10..15.
        high &= 0x0F;
        low &= 0x0F;
    }
    return high << 4 | low;
}

void CRecordText::Watch() {
    m_bWatching = true;
    m_nChecked = Position();
    m_bAfterEndMark = false;
    m_bNonText = false;
    m_bUtf8 = true;
    m_nUtf8Due = 0;
    m_nUtf8Low = 0x80;
    m_nUtf8High = 0xBF;
    m_nHighRun = 0;
    m_bLongHighRun = false;
}

bool CRecordText::TextSoFar() {
    if (m_bWatching)
        CheckThrough(m_nPos);
    return !m_bNonText && (m_bUtf8 || !m_bLongHighRun);
}

void CRecordText::CheckHigh(uint8_t c) {
    m_bLongHighRun = m_bLongHighRun || ++m_nHighRun >= kLongHighRun;
    if (!m_bUtf8)
        return;
    if (m_nUtf8Due > 0) {
        m_bUtf8 = c >= m_nUtf8Low && c <= m_nUtf8High;
        --m_nUtf8Due;
        m_nUtf8Low = 0x80;
        m_nUtf8High = 0xBF;
    } else if (c >= 0xC2 && c <= 0xDF) {
        m_nUtf8Due = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        // No overlong form and no surrogate.
        m_nUtf8Due = 2;
        m_nUtf8Low = c == 0xE0 ? 0xA0 : 0x80;
        m_nUtf8High = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        // No overlong form and nothing past U+10FFFF.
        m_nUtf8Due = 3;
        m_nUtf8Low = c == 0xF0 ? 0x90 : 0x80;
        m_nUtf8High = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        m_bUtf8 = false;
    }
}

void CRecordText::CheckThrough(size_t end) {
    if (m_bNonText)
        return;
    const uint64_t from = std::max(m_nChecked, m_nOffset);
    for (size_t i = static_cast<size_t>(from - m_nOffset); i < end; ++i) {
        const uint8_t c = m_pBlock[i];
        // Something other than more of it after the end-of-file mark: the mark ended no text.
        if ((m_bAfterEndMark && c != kEndMark) || (!kTextBytes.text[c] && c != kEndMark)) {
            m_bNonText = true;
            return;
        }
        m_bAfterEndMark = c == kEndMark;
        if (c >= 0x80) {
            CheckHigh(c);
            continue;
        }
        m_nHighRun = 0;
        // A sequence cut short by an ASCII character is no UTF-8.
        if (m_nUtf8Due > 0)
            m_bUtf8 = false;
    }
    m_nChecked = std::max(m_nChecked, m_nOffset + end);
}

std::string CRecordText::Head(size_t chars) {
    Rewind();
    std::string head;
    for (size_t i = 0; i < chars; ++i) {
        const int c = NextChar();
        if (c <= 0)
            break;
        head += static_cast<char>(c);
    }
    return head;
}

bool CRecordText::HoldsRecord(CObjFileRead& source, const CRecordGrammar& grammar) {
    CRecordText text(source);
    text.Rewind();
    text.Watch();
    while (text.SkipPast(grammar.Mark())) {
        if (!text.TextSoFar())
            return false;
        const uint64_t after = text.Position();
        if (grammar.ReadsWhole(text))
            return true;
        // Not a record: what followed the mark is read again, as text.
        text.Restore(after);
    }
    return false;
}

bool CRecordText::IsText(CObjFileRead& source, uint64_t most) {
    CRecordText text(source);
    text.Rewind();
    text.Watch();
    while (text.Position() < most && text.NextChar() >= 0) {
    }
    return text.Position() > 0 && text.TextSoFar();
}
