/*
 * Supplies record files from the fuzz corpus and rewrites them with other line ends or encodings.
 * Loading strips the bytes that precede each file in its seed. The rewritings share one path: the
 * text is split into lines whatever ended them, joined with the wanted end and, for UTF-16,
 * widened, so the result does not depend on the line ends of the source.
 */
#include "tests/support/RecordCorpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The lines of a text, whatever ends them.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // CRLF and LF-CR are one line end each.
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
            ++i;
        // Blank lines are kept: "\n\n" gives two empty lines, since two equal characters are not
        // taken as a pair.
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Ends the last line as well, even where the source did not.
std::string Joined(const std::string& text, const char* end) {
    std::string joined;
    for (const std::string& line : Lines(text))
        joined += line + end;
    return joined;
}

// Widens each byte with a zero byte, so 'A' becomes 41 00 in little endian. This is right for
// ASCII text, which records are.
std::string Utf16(const std::string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : Joined(text, "\r\n")) {
        const char units[2] = {little ? c : '\0', little ? '\0' : c};
        // The length is given because one of the two bytes is zero and would end a C string.
        out.append(units, 2);
    }
    return out;
}

} // namespace

std::vector<CorpusRecordFile> CorpusRecordFiles() {
    std::vector<CorpusRecordFile> files;
    const std::filesystem::path folder =
        std::filesystem::path(QEL_TEST_SOURCE_DIR) / "tests/fuzz/corpus/objfile";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool intel = name.rfind("ihex", 0) == 0;
        if (!intel && name.rfind("srec", 0) != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Format, settings, hex options, device and store; a file address when the settings'
        // top bit asks for one.
        size_t head = 5;
        if (seed.size() > 1 && (static_cast<uint8_t>(seed[1]) & 0x80))
            head += 4;
        // A seed shorter than its head gives an empty text; without the min, substr would throw.
        files.push_back({name, seed.substr(std::min(head, seed.size())), intel});
    }
    // Directory order is unspecified, so sorting by name keeps the order the same from run to run.
    std::sort(files.begin(), files.end(),
              [](const CorpusRecordFile& a, const CorpusRecordFile& b) { return a.name < b.name; });
    return files;
}

const std::vector<TextRewriting>& TextRewritings() {
    static const std::vector<TextRewriting> rewritings = {
        {"LF", [](const std::string& text) { return Joined(text, "\n"); }},
        {"CRLF", [](const std::string& text) { return Joined(text, "\r\n"); }},
        {"CR", [](const std::string& text) { return Joined(text, "\r"); }},
        {"LF-CR", [](const std::string& text) { return Joined(text, "\n\r"); }},
        {"UTF-16LE", [](const std::string& text) { return Utf16(text, true); }},
        {"UTF-16BE", [](const std::string& text) { return Utf16(text, false); }},
    };
    return rewritings;
}
