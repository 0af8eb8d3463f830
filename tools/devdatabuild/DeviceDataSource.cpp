/*
 * Compiles a line-based text source into numbered byte records grouped by output file, then writes
 * each group as one binary image. Parse clears the old state and passes the lines to ParseLine,
 * which keeps the current file and record in members so that later data statements know where to
 * append. The first fault stops the parse through Fail, which stores the message and returns
 * false. Call WriteFiles after a successful Parse, since a failed one leaves the records read so
 * far in m_files.
 */
#include "tools/devdatabuild/DeviceDataSource.h"

#include "controllers/DeviceDataFile.h"
#include "platform/TextUtil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const kFileNames[] = {"QE4R.BIN", "QE4X.BIN"};
// Upper bound on one record, to keep a typo in a fill from eating the memory.
constexpr uint64_t kMaxRecordSize = 0x1000000;

// stoull throws on text without digits and on overflow, and both become false. The minus sign is
// refused beforehand because stoull accepts it and wraps -1 to the largest value. The length check
// at the end refuses trailing characters, as in 12x.
bool ParseNumber(const std::string& text, uint64_t& value) {
    if (text.empty() || text[0] == '-')
        return false;
    size_t used = 0;
    try {
        value = std::stoull(text, &used, 0);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool KnownFile(const std::string& name) {
    for (const char* known : kFileNames)
        if (name == known)
            return true;
    return false;
}

} // namespace

bool CDeviceDataSource::Fail(int line, const std::string& what) {
    m_error = line ? Format("%s:%d: %s", m_fileName.c_str(), line, what.c_str()) : what;
    return false;
}

// Record 0 means that no record is open, which works because record numbers start at 1. The
// message names the line of the record statement, not the line where the gap was noticed.
bool CDeviceDataSource::FinishRecord() {
    if (m_currentRecord && m_files[m_currentFile][m_currentRecord].empty())
        return Fail(m_recordLine, Format("record %u of %s holds no data", m_currentRecord,
                                         m_currentFile.c_str()));
    return true;
}

bool CDeviceDataSource::ParseLine(const std::string& line, int number) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#')
        return true;
    const std::string text = line.substr(start);
    const std::vector<std::string> words = Words(text);
    const std::string& keyword = words[0];
    if (keyword == "file") {
        if (words.size() != 2 || !KnownFile(words[1]))
            return Fail(number, "expected: file QE4R.BIN or file QE4X.BIN");
        // The open record is looked up under m_currentFile, so it must be checked before that name
        // changes.
        if (!FinishRecord())
            return false;
        m_currentFile = words[1];
        m_currentRecord = 0;
        // Indexing creates the entry, so a file without records still counts as present and is
        // written. Naming a file a second time goes on with the records it already has.
        m_files[m_currentFile];
        return true;
    }
    if (keyword == "record") {
        uint64_t n = 0;
        if (m_currentFile.empty())
            return Fail(number, "a record before any file");
        if (words.size() != 2 || !ParseNumber(words[1], n) || n < 1 ||
            n > CDeviceDataFile::kHighestNumber)
            return Fail(number, "expected: record N, N from 1 to 255");
        if (!FinishRecord())
            return false;
        if (m_files[m_currentFile].count(static_cast<uint32_t>(n)))
            return Fail(number, Format("record %u of %s is given twice", unsigned(n),
                                       m_currentFile.c_str()));
        m_currentRecord = static_cast<uint32_t>(n);
        m_recordLine = number;
        // Creates the empty record at once, so that FinishRecord can find it without data and a
        // later statement with the same number is seen as a repeat.
        m_files[m_currentFile][m_currentRecord];
        return true;
    }
    if (!m_currentRecord)
        return Fail(number, "data outside any record");
    std::vector<uint8_t>& data = m_files[m_currentFile][m_currentRecord];
    if (keyword == "text") {
        // The characters come from the raw text rather than the words, which keeps their spacing.
        // They run from the first quote to the last, so quotes in between are data: \"a\"b\" gives
        // a\"b.
        const size_t open = text.find('"');
        const size_t close = text.rfind('"');
        if (open == std::string::npos || close == open ||
            text.find_first_not_of(" \t", close + 1) != std::string::npos)
            return Fail(number, "expected: text \"characters\"");
        data.insert(data.end(), text.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                    text.begin() + static_cast<std::ptrdiff_t>(close));
    } else if (keyword == "bytes") {
        if (words.size() < 2)
            return Fail(number, "expected: bytes followed by hexadecimal pairs");
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& pair = words[i];
            if (pair.size() != 2 || HexDigitValue(pair[0]) < 0 || HexDigitValue(pair[1]) < 0)
                return Fail(number, "\"" + pair + "\" is not a hexadecimal pair");
            data.push_back(
                static_cast<uint8_t>(HexDigitValue(pair[0]) << 4 | HexDigitValue(pair[1])));
        }
    } else if (keyword == "fill") {
        uint64_t count = 0, value = 0;
        if (words.size() != 3 || !ParseNumber(words[1], count) || !ParseNumber(words[2], value) ||
            value > 0xFF)
            return Fail(number, "expected: fill COUNT VALUE, VALUE a byte");
        // Checked before the insert, so a count such as 0x1000001 is refused without allocating
        // the bytes. The other data statements are checked after they append.
        if (count == 0 || data.size() + count > kMaxRecordSize)
            return Fail(number, "a fill of 1 to 16M bytes per record");
        data.insert(data.end(), count, static_cast<uint8_t>(value));
    } else {
        return Fail(number, "unknown statement \"" + keyword + "\"");
    }
    if (data.size() > kMaxRecordSize)
        return Fail(number, "a record holds at most 16M bytes");
    return true;
}

bool CDeviceDataSource::Parse(const std::string& text, const std::string& fileName) {
    m_fileName = fileName;
    m_error.clear();
    m_files.clear();
    m_currentFile.clear();
    m_currentRecord = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
        if (!ParseLine(line, ++number))
            return false;
    // No statement follows the last record to close it, so it is checked here.
    if (!FinishRecord())
        return false;
    if (m_files.empty())
        return Fail(0, fileName + ": no files");
    return true;
}

bool CDeviceDataSource::WriteFiles(const std::string& folder) {
    // Every file is written aside first, so a failure leaves the old set whole.
    std::vector<std::string> written;
    auto discard = [&] {
        for (const std::string& t : written)
            std::remove(t.c_str());
    };
    for (const auto& [name, records] : m_files) {
        const std::string temporary = folder + name + ".new";
        // Noted before the file is opened, so that discard also removes one that was written in
        // part.
        written.push_back(temporary);
        const std::vector<uint8_t> image = CDeviceDataFile::BuildImage(records);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        out.close();
        // Checked after close, because buffered bytes may fail to reach the disk only then; a
        // failed open shows here too.
        if (!out) {
            discard();
            return Fail(0, "cannot write " + temporary);
        }
    }
    // Renaming starts after all temporaries are written and closed, so a write error cannot come
    // between two replacements.
    for (const auto& [name, records] : m_files) {
        std::error_code ec;
        std::filesystem::rename(folder + name + ".new", folder + name, ec);
        if (ec) {
            discard();
            return Fail(0, "cannot replace " + folder + name + ": " + ec.message());
        }
    }
    return true;
}
