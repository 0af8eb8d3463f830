#include "formats/RecordText.h"

namespace {

// Control characters that text holds: tab, line feed, vertical tab, form feed, carriage return
// and the end-of-file mark of old systems.
bool IsTextControl(uint8_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A; }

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
    if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        m_eEncoding = Encoding::Utf16Le;
    else if (n == 2 && mark[0] == 0xFE && mark[1] == 0xFF)
        m_eEncoding = Encoding::Utf16Be;
    StartAt(0);
}

void CRecordText::StartAt(uint64_t position) {
    m_Source.SeekTo(SourcePlace(position));
    m_nOffset = position;
    m_nPos = m_nCount = 0;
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
    m_nDue = 0;
    m_nNextLow = 0x80;
    m_nNextHigh = 0xBF;
    m_bNonText = false;
}

bool CRecordText::TextSoFar() {
    if (m_bWatching)
        CheckThrough(m_nPos);
    return !m_bNonText;
}

void CRecordText::CheckThrough(size_t end) {
    if (m_bNonText)
        return;
    const uint64_t from = std::max(m_nChecked, m_nOffset);
    for (size_t i = static_cast<size_t>(from - m_nOffset); i < end; ++i) {
        const uint8_t c = m_pBlock[i];
        bool text = true;
        if (m_nDue > 0) {
            text = c >= m_nNextLow && c <= m_nNextHigh;
            --m_nDue;
            m_nNextLow = 0x80;
            m_nNextHigh = 0xBF;
        } else if (c < 0x80) {
            text = (c >= 0x20 && c != 0x7F) || IsTextControl(c);
        } else if (c >= 0xC2 && c <= 0xDF) {
            m_nDue = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // No overlong form and no surrogate.
            m_nDue = 2;
            m_nNextLow = c == 0xE0 ? 0xA0 : 0x80;
            m_nNextHigh = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // No overlong form and nothing past U+10FFFF.
            m_nDue = 3;
            m_nNextLow = c == 0xF0 ? 0x90 : 0x80;
            m_nNextHigh = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            text = false;
        }
        if (!text) {
            m_bNonText = true;
            m_nNonText = m_nOffset + i;
            return;
        }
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

bool CRecordText::HoldsRecord(CObjFileRead& source, const RecordGrammar& grammar) {
    CRecordText text(source);
    text.Rewind();
    text.Watch();
    while (text.SkipPast(grammar.mark)) {
        if (!text.TextSoFar())
            return false;
        if (grammar.typeDigit) {
            // The reader goes on after the character it took for the type.
            const int type = text.NextChar();
            if (type < '0' || type > '9')
                continue;
        }
        const uint64_t after = text.Position();
        const int count = text.ReadPair(grammar.refuseLowerCase);
        bool whole = count >= 0;
        for (uint32_t i = 1; whole && i < static_cast<uint32_t>(count) + grammar.extra; ++i)
            whole = text.ReadPair(grammar.refuseLowerCase) >= 0;
        if (whole)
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
