#pragma once
// The readable source of the device database: one block per device record,
//
//   [label]                      a unique name for the entry (used in messages)
//   Field = value                fields named as in the record
//   # or ; at the start of a line: a comment
//
// Numbers are decimal or 0x-hexadecimal. Manufacturer, Category and Package also take
// their names; ModelSupport takes programmer model names and Hidden / Private; ProgVoltage
// takes volts ("12.75"); RecordFlags takes Preferred. Every entry must give the fields the
// device cannot do without; the others default to 0. The records of one device code must
// stand together, with at most one preferred record among them.

#include "devices/DeviceRecord.h"

#include <string>
#include <string_view>
#include <vector>

class CDeviceSource {
public:
    struct Entry {
        std::string label;
        int line = 0;
        DeviceRecord record;
    };

    // Parses a whole source; false with Error() set at the first fault.
    bool Parse(std::string_view text, const std::string& fileName);
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::string& Error() const { return m_error; }

    // Writes the header and the records to path, through a temporary file that replaces
    // the old database only when it is complete.
    bool WriteDatabase(const std::string& path);

    // The fields every entry must give.
    static std::vector<std::string> RequiredFields();

private:
    bool Fail(int line, const std::string& label, const std::string& field,
              const std::string& what);
    bool FinishEntry();
    bool CheckRuns();

    std::string m_fileName;
    std::string m_error;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_given; // fields of the entry being read
};
