#include "script/ScriptText.h"

#include <algorithm>

namespace {
constexpr char kCtrlZ = 26;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

bool CScriptText::IsText(const std::string& fileBytes) {
    if (fileBytes.find('\0') != std::string::npos)
        return false;
    // A carriage return alone ends a line too, as old editors write it.
    return fileBytes.size() <= kFirstLineLimit || fileBytes.find_first_of("\r\n") < kFirstLineLimit;
}

void CScriptText::Load(std::string fileBytes) {
    // The byte-order mark an editor may put before UTF-8 text is no part of the first line.
    if (fileBytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        fileBytes.erase(0, kByteOrderMark.size());
    m_length = fileBytes.size();
    m_text = std::move(fileBytes);
    m_text += "\r\n";
    m_text += kCtrlZ;
    m_readPointer = 0;
    m_lineStart = 0;
    m_lineNumber = 0;
}

void CScriptText::Clear() {
    m_text.clear();
    m_text.shrink_to_fit();
    m_length = 0;
    Rewind();
}

char CScriptText::At(size_t position) const {
    // Past the end reads as the end, should a reader come back after it.
    return position < m_text.size() ? m_text[position] : kCtrlZ;
}

bool CScriptText::ReadLine(std::string& line) {
    m_lineStart = m_readPointer;
    m_tooLong = false;
    line.clear();
    bool inQuotes = false;
    bool wordStarted = false;
    char c = 0;
    while (true) {
        c = At(m_readPointer);
        if (m_readPointer < m_text.size())
            ++m_readPointer;
        if (c == '\n' || c == kCtrlZ)
            break;
        if (c == '\r') {
            // CR LF, and a CR alone as old editors write it, each end one line.
            if (At(m_readPointer) == '\n')
                ++m_readPointer;
            break;
        }
        if (line.size() >= kLineLimit) {
            // Blanks past the limit may only trail; anything else is text that would be lost.
            if (c != ' ' && c != '\t')
                m_tooLong = true;
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == '\t' && inQuotes) {
            do
                line += ' ';
            while (line.size() % 8 != 0);
            wordStarted = true;
            continue;
        }
        if (c == '\t')
            c = ' ';
        if (c == ' ') {
            if (!wordStarted)
                continue;
            line += ' ';
            if (!inQuotes)
                wordStarted = false;
            continue;
        }
        line += c;
        wordStarted = true;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    ++m_lineNumber;
    return c != kCtrlZ;
}

void CScriptText::Preprocess(std::string& line) {
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            inQuotes = !inQuotes;
        if (inQuotes)
            continue;
        if (line[i] == ';') {
            line.resize(i);
            break;
        }
        line[i] = Upper(line[i]);
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

std::string CScriptText::Excerpt() const {
    size_t end = m_text.find_first_of("\r\n", m_lineStart);
    if (end == std::string::npos)
        end = m_text.size();
    const size_t length = end - std::min(m_lineStart, end);
    if (length <= kExcerptLimit)
        return m_text.substr(m_lineStart, length);
    return m_text.substr(m_lineStart, kExcerptLimit) + "...";
}
