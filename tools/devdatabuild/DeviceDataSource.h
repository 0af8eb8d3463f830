#pragma once
// The readable source of the device-data files. One statement a line, '#' starts a comment:
//
//   file QE4R.BIN          the file the records below go to (QE4R.BIN or QE4X.BIN)
//   record N               a record of that file (1 to 255); its data follows
//   text "characters"      the characters, without a terminator
//   bytes 01 A5 ...        bytes as hexadecimal pairs
//   fill COUNT VALUE       COUNT copies of the byte VALUE
//
// Numbers are decimal or 0x-hexadecimal. Every record holds at least one byte.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDeviceDataSource {
public:
    using Records = std::map<uint32_t, std::vector<uint8_t>>;

    bool Parse(const std::string& text, const std::string& fileName);
    const std::string& Error() const { return m_error; }
    // The records of each file, by file name.
    const std::map<std::string, Records>& Files() const { return m_files; }

    // Writes every file into the folder (with a trailing '/'), each through a temporary file
    // renamed over the old one only when all were written.
    bool WriteFiles(const std::string& folder);

private:
    bool Fail(int line, const std::string& what);
    bool ParseLine(const std::string& line, int number);
    // A record ends: it must hold data.
    bool FinishRecord();

    std::string m_fileName;
    std::string m_error;
    std::map<std::string, Records> m_files;
    std::string m_currentFile;
    uint32_t m_currentRecord = 0;
    int m_recordLine = 0;
};
