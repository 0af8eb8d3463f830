/*
 * Turns a text of labelled device entries into a binary database of fixed-size records. Parse
 * reads the text line by line, finds each field in the kFields table, converts and range-checks
 * its value and stores it in the newest entry. FinishEntry checks an entry once its last field is
 * read, and CheckRuns then checks the entries against each other. The first fault leaves a message
 * in m_error and returns false. WriteDatabase encodes the entries in source order, so it belongs
 * after a successful Parse.
 */
#include "tools/qedbuild/DeviceSource.h"

#include "devices/DeviceRecord.h"
#include "devices/DeviceTables.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace {

// The kind chooses how ParseValue reads the text and which extra check InRange makes beyond the
// numeric limits.
enum class Kind { Number, Text, Manufacturer, Category, Package, Models, Voltage, DataBits, Flags };

using Setter = void (*)(DeviceRecord&, uint64_t);

// One row of the field table. The limits are inclusive; for the text field max is a length in
// characters, and set is null because Parse stores the name through SetName.
struct Field {
    const char* name;
    Kind kind;
    uint64_t min;
    uint64_t max;
    bool required;
    Setter set;
};

// The lambda captures nothing, so it converts to a plain function pointer. Its cast drops high
// bits without notice, which is why a value must pass InRange before the setter runs.
#define SETTER(member, type) [](DeviceRecord& r, uint64_t v) { r.member = static_cast<type>(v); }

constexpr uint64_t kU8 = 0xFF;
constexpr uint64_t kU16 = 0xFFFF;
constexpr uint64_t kU32 = 0xFFFFFFFF;

// Adding a field takes one row here, with a max that fits the member's type. The order of the rows
// is the order of RequiredFields and decides which missing field is reported first.
const Field kFields[] = {
    {"Name", Kind::Text, 1, DeviceRecord::kNameLength, true, nullptr},
    {"DeviceCode", Kind::Number, 1, kU16, true, SETTER(DeviceCode, uint16_t)},
    {"Manufacturer", Kind::Manufacturer, 1, kManufacturerCount - 1, true,
     SETTER(Manufacturer, uint16_t)},
    {"Category", Kind::Category, 1, kU16, true, SETTER(Category, uint16_t)},
    {"Package", Kind::Package, 0, kU8, true, SETTER(Package, uint8_t)},
    {"Pins", Kind::Number, 1, kU16, true, SETTER(Pins, uint16_t)},
    {"FileKind", Kind::Number, 0, kU8, true, SETTER(FileKind, uint8_t)},
    {"Size", Kind::Number, 1, kU32, true, SETTER(Size, uint32_t)},
    {"DataBits", Kind::DataBits, 8, 32, true, SETTER(DataBits, uint8_t)},
    {"DataMaskCode", Kind::Number, 0, kU16, true, SETTER(DataMaskCode, uint16_t)},
    {"ModelSupport", Kind::Models, 1, kU32, true, SETTER(ModelSupport, uint32_t)},
    {"Family", Kind::Number, 0, 51, true, SETTER(Family, uint8_t)},
    {"Variant", Kind::Number, 0, kU8, true, SETTER(Variant, uint8_t)},
    {"BottomAddress", Kind::Number, 0, kU32, false, SETTER(BottomAddress, uint32_t)},
    {"ProgVoltage", Kind::Voltage, 0, kU16, false, SETTER(ProgVoltage, uint16_t)},
    {"LogicNumber", Kind::Number, 0, kU16, false, SETTER(LogicNumber, uint16_t)},
    {"ExtensionNumber", Kind::Number, 0, kU16, false, SETTER(ExtensionNumber, uint16_t)},
    {"NoteNumber", Kind::Number, 0, kU16, false, SETTER(NoteNumber, uint16_t)},
    {"Availability", Kind::Number, 0, kU32, false, SETTER(Availability, uint32_t)},
    {"TransformNumber", Kind::Number, 0, kU8, false, SETTER(TransformNumber, uint8_t)},
    {"EMapNumber", Kind::Number, 0, kU8, false, SETTER(EMapNumber, uint8_t)},
    {"SelectorParamA", Kind::Number, 0, kU32, false, SETTER(SelectorParamA, uint32_t)},
    {"SelectorParamB", Kind::Number, 0, kU32, false, SETTER(SelectorParamB, uint32_t)},
    {"GarnetParam3", Kind::Number, 0, kU16, false, SETTER(GarnetParam3, uint16_t)},
    {"GarnetParam4", Kind::Number, 0, kU16, false, SETTER(GarnetParam4, uint16_t)},
    {"GarnetParam9", Kind::Number, 0, kU16, false, SETTER(GarnetParam9, uint16_t)},
    {"GarnetParam10", Kind::Number, 0, kU16, false, SETTER(GarnetParam10, uint16_t)},
    {"GarnetParamMask", Kind::Number, 0, 0x0FFF, false, SETTER(GarnetParamMask, uint16_t)},
    {"GarnetTypeCode", Kind::Number, 0, kU16, false, SETTER(GarnetTypeCode, uint16_t)},
    // Stored in 16 bits, but the program reads 256 and above as no adapter.
    {"GarnetAdapter", Kind::Number, 0, 255, false, SETTER(GarnetAdapter, uint16_t)},
    {"VireoAdapter", Kind::Number, 0, 9999, false, SETTER(VireoAdapter, uint16_t)},
    {"HalcyonAdapter", Kind::Number, 0, 9999, false, SETTER(HalcyonAdapter, uint16_t)},
    {"Flags1", Kind::Number, 0, kU8, false, SETTER(Flags1, uint8_t)},
    {"Flags2", Kind::Number, 0, kU8, false, SETTER(Flags2, uint8_t)},
    {"Flags3", Kind::Number, 0, kU8, false, SETTER(Flags3, uint8_t)},
    {"AlgorithmA", Kind::Number, 0, kU8, false, SETTER(AlgorithmA, uint8_t)},
    {"AlgorithmB", Kind::Number, 0, kU16, false, SETTER(AlgorithmB, uint16_t)},
    {"AlgorithmC", Kind::Number, 0, kU16, false, SETTER(AlgorithmC, uint16_t)},
    {"AlgorithmFlags", Kind::Number, 0, kU8, false, SETTER(AlgorithmFlags, uint8_t)},
    {"RecordFlags", Kind::Flags, 0, kU16, false, SETTER(RecordFlags, uint16_t)},
};

#undef SETTER

// Ignores letter case and returns null for an unknown name. The pointer refers to the static
// table, so it stays valid.
const Field* FindField(std::string_view name) {
    for (const Field& f : kFields)
        if (EqualNoCase(f.name, name))
            return &f;
    return nullptr;
}

// The carriage return counts as blank, so sources with CRLF line ends read the same. A blank text
// gives an empty view.
std::string_view Trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Signs are refused because strtoull would wrap a negative number to a huge one. errno catches
// overflow, and the end pointer catches trailing characters as well as a bare 0x. So 0, 16 and
// 0x10 are accepted, while 010 and 12x are not.
std::optional<uint64_t> ParseNumber(std::string_view text) {
    std::string s(text);
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(s.c_str(), &end, 0);
    // A leading zero would read as octal; the source means decimal or 0x only.
    bool octal = s.size() > 1 && s[0] == '0' && s[1] != 'x' && s[1] != 'X';
    if (errno || end != s.c_str() + s.size() || octal)
        return std::nullopt;
    return value;
}

// A number is taken as it stands, without looking in the codes; InRange checks it later. A name is
// compared without regard to case, and the first code with that name wins.
template <typename Table, typename NameOf>
std::optional<uint64_t> CodeByName(std::string_view text, Table codes, NameOf nameOf) {
    if (auto number = ParseNumber(text))
        return number;
    for (int code : codes)
        if (EqualNoCase(nameOf(code), text))
            return static_cast<uint64_t>(code);
    return std::nullopt;
}

// The words of the model support field: each model's name, "All" and a family's name for all
// of its models, "Hidden" and "Private"; any letter case.
std::map<std::string, uint32_t> ModelSupportWords() {
    std::map<std::string, uint32_t> words = {{"hidden", MS_HIDDEN}, {"private", MS_PRIVATE}};
    for (const ProgrammerModelRow& row : ProgrammerModels()) {
        if (row.model == MODEL_NONE)
            continue;
        words[ToLowerAscii(row.name)] = row.supportBit;
        // Indexing starts a new word at 0 and the OR gathers one bit per model, so the word for a
        // family ends up with the bits of all its models.
        words["all" + ToLowerAscii(FamilyRow(row.family).name)] |= row.supportBit;
    }
    return words;
}

// The whole text may be one number, or a list of words separated by blanks or commas. A number
// within a list is looked up as a word. An empty text gives 0, which InRange then refuses because
// the field's minimum is 1.
std::optional<uint64_t> ParseModels(std::string_view text) {
    if (auto number = ParseNumber(text))
        return number;
    // Built on the first call and kept, since the model table is the same for all entries.
    static const std::map<std::string, uint32_t> kBits = ModelSupportWords();
    uint64_t bits = 0;
    std::string word;
    std::string s(text);
    // The added blank ends the last word, so the loop needs no extra step after it.
    s += ' ';
    for (char c : s) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!word.empty()) {
                auto it = kBits.find(ToLowerAscii(word));
                if (it == kBits.end())
                    return std::nullopt;
                bits |= it->second;
                word.clear();
            }
        } else {
            word += c;
        }
    }
    return bits;
}

// "12.75" volts to the record's BCD form 0x1275.
std::optional<uint64_t> ParseVoltage(std::string_view text) {
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view frac =
        dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // One or two digits for either part, so the largest voltage is 99.99 and each digit fits its
    // four bits.
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 2 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A dot must have digits on both sides: 12 is accepted, 12. and .5 are not.
    if (!digits(whole) || (dot != std::string_view::npos && !digits(frac)))
        return std::nullopt;
    int volts = std::stoi(std::string(whole));
    // A single digit after the dot means tenths, so 12.5 gives 50 hundredths and ends as 0x1250,
    // the same as 12.50.
    int hundredths = frac.empty() ? 0 : std::stoi(std::string(frac)) * (frac.size() == 1 ? 10 : 1);
    // Each decimal digit gets four bits: 12.75 is 1 << 12, 2 << 8, 7 << 4 and 5.
    return static_cast<uint64_t>((volts / 10) << 12 | (volts % 10) << 8 | (hundredths / 10) << 4 |
                                 (hundredths % 10));
}

// Returns nullopt when the text cannot be read at all; a readable value outside the limits passes
// here and is refused by InRange. The text field does not reach this function, as Parse handles it
// first.
std::optional<uint64_t> ParseValue(const Field& field, std::string_view text) {
    switch (field.kind) {
    case Kind::Manufacturer: {
        // The codes start at 1, so the name of manufacturer 0 is not accepted, in line with the
        // field's minimum.
        std::vector<int> codes;
        for (int c = 1; c < kManufacturerCount; ++c)
            codes.push_back(c);
        return CodeByName(text, codes, ManufacturerShortName);
    }
    case Kind::Category: return CodeByName(text, CategoryTable(), CategoryName);
    case Kind::Package: return CodeByName(text, PackageCodes(), PackageName);
    case Kind::Models: return ParseModels(text);
    case Kind::Voltage: return ParseVoltage(text);
    case Kind::Flags:
        // The word stands for this one flag; a combination of flags has to be written as a number.
        if (EqualNoCase(text, "Preferred"))
            return RF_PREFERRED;
        return ParseNumber(text);
    default: return ParseNumber(text);
    }
}

bool InRange(const Field& field, uint64_t value) {
    // The limits come first, so the casts to int below work on values of at most 16 bits.
    if (value < field.min || value > field.max)
        return false;
    switch (field.kind) {
    case Kind::DataBits: return value == 8 || value == 16 || value == 32;
    case Kind::Category: return IsCategoryCode(static_cast<int>(value));
    case Kind::Package: return IsPackageCode(static_cast<int>(value));
    // Hidden and private qualify a model but do not name one, so an entry with just these bits is
    // refused.
    case Kind::Models: return (value & ~uint64_t{MS_HIDDEN | MS_PRIVATE}) != 0;
    default: return true;
    }
}

} // namespace

std::vector<std::string> CDeviceSource::RequiredFields() {
    std::vector<std::string> names;
    for (const Field& f : kFields)
        if (f.required)
            names.push_back(f.name);
    return names;
}

// Returns false so that callers can report and leave in one statement. An empty field drops that
// part; otherwise the text reads like devices.txt:12: entry [X], field Size: missing.
bool CDeviceSource::Fail(int line, const std::string& label, const std::string& field,
                         const std::string& what) {
    m_error = Format("%s:%d: entry [%s]", m_fileName.c_str(), line, label.c_str());
    if (!field.empty())
        m_error += ", field " + field;
    m_error += ": " + what;
    return false;
}

// Checks the newest entry, whose field names are in m_given. It runs before the next entry is
// added and again at the end of the text; before the first entry there is nothing to check.
bool CDeviceSource::FinishEntry() {
    if (m_entries.empty())
        return true;
    Entry& e = m_entries.back();
    for (const Field& f : kFields) {
        bool given = std::any_of(m_given.begin(), m_given.end(),
                                 [&](const std::string& g) { return EqualNoCase(g, f.name); });
        if (f.required && !given)
            return Fail(e.line, e.label, f.name, "missing");
    }
    // The sum is made in 64 bits because it would wrap in 32. BottomAddress 0xFFFF0000 with Size
    // 0x10000 ends at 0xFFFFFFFF and passes; one byte more is refused. Size is at least 1 here,
    // being required with that minimum, so the subtraction cannot go below zero.
    if (uint64_t{e.record.BottomAddress} + e.record.Size - 1 > kU32)
        return Fail(
            e.line, e.label, "Size",
            Format("BottomAddress + Size - 1 exceeds 0xFFFFFFFF (Size 0x%X)", e.record.Size));
    // Emptied for the next entry, which would otherwise inherit these names and be told that its
    // fields are given twice.
    m_given.clear();
    return true;
}

// Records with the same device code must be neighbours, and at most one of them may be preferred.
// runStart holds the index of the first record of each code.
bool CDeviceSource::CheckRuns() {
    std::map<uint16_t, size_t> runStart;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        uint16_t code = e.record.DeviceCode;
        bool continues = i > 0 && m_entries[i - 1].record.DeviceCode == code;
        if (!continues) {
            // A code that is already known but differs from the record before has been
            // interrupted: with codes 5, 7, 5 the third record fails.
            if (runStart.count(code))
                return Fail(e.line, e.label, "DeviceCode",
                            Format("records of code 0x%04X must stand together (see [%s])", code,
                                   m_entries[runStart[code]].label.c_str()));
            runStart[code] = i;
            continue;
        }
        if (!(e.record.RecordFlags & RF_PREFERRED))
            continue;
        // Looks back over the run for an earlier preferred record. The first record of a run needs
        // no such search and has already left the loop body above.
        for (size_t j = runStart[code]; j < i; ++j)
            if (m_entries[j].record.RecordFlags & RF_PREFERRED)
                return Fail(e.line, e.label, "RecordFlags",
                            Format("a second preferred record of code 0x%04X (see [%s])", code,
                                   m_entries[j].label.c_str()));
    }
    return true;
}

// Starts from empty state, so one object can parse several texts in turn. After a failure the
// entries read so far remain, so the result has to be checked before they are used.
bool CDeviceSource::Parse(std::string_view text, const std::string& fileName) {
    m_fileName = fileName;
    m_error.clear();
    m_entries.clear();
    m_given.clear();
    std::set<std::string> labels;
    int lineNo = 0;
    size_t pos = 0;
    // With <= the last line is read even without a line end. A text that ends in a line end yields
    // one more empty line, which is skipped, and pos then passes the size and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        line = Trim(line);
        // Comments take a whole line; a # or ; after a value is part of the value.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                m_error = Format("%s:%d: malformed entry header", fileName.c_str(), lineNo);
                return false;
            }
            // The finished entry must be checked before the new one is added, because FinishEntry
            // looks at the last entry and at the names gathered for it.
            if (!FinishEntry())
                return false;
            std::string label(Trim(line.substr(1, line.size() - 2)));
            // Labels are compared in lower case, so [Abc] and [ABC] count as the same, while the
            // entry keeps the label as written.
            if (!labels.insert(ToLowerAscii(label)).second)
                return Fail(lineNo, label, "", "the entry label is used twice");
            m_entries.push_back({label, lineNo, {}});
            continue;
        }
        if (m_entries.empty()) {
            m_error = Format("%s:%d: a field outside any entry", fileName.c_str(), lineNo);
            return false;
        }
        Entry& entry = m_entries.back();
        // The first = divides the line, so a value may contain further ones.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return Fail(lineNo, entry.label, std::string(line), "expected Field = value");
        std::string name(Trim(line.substr(0, eq)));
        std::string_view value = Trim(line.substr(eq + 1));
        const Field* field = FindField(name);
        if (!field)
            return Fail(lineNo, entry.label, name, "no such field");
        // Compares the table's spelling, so size and SIZE in one entry are a repeat.
        if (std::any_of(m_given.begin(), m_given.end(),
                        [&](const std::string& g) { return EqualNoCase(g, field->name); }))
            return Fail(lineNo, entry.label, field->name, "given twice");
        m_given.push_back(field->name);
        if (field->kind == Kind::Text) {
            if (value.empty() || value.size() > field->max ||
                !entry.record.SetName(std::string(value)))
                return Fail(lineNo, entry.label, field->name,
                            Format("\"%.*s\" must have 1 to %u characters", int(value.size()),
                                   value.data(), unsigned(field->max)));
            continue;
        }
        auto parsed = ParseValue(*field, value);
        if (!parsed)
            return Fail(lineNo, entry.label, field->name,
                        Format("\"%.*s\" is not a valid value", int(value.size()), value.data()));
        // This has to come before the setter, whose cast would turn 0x10005 into 5 in a 16-bit
        // field.
        if (!InRange(*field, *parsed))
            return Fail(lineNo, entry.label, field->name,
                        Format("%.*s is out of range", int(value.size()), value.data()));
        field->set(entry.record, *parsed);
    }
    // No header follows the last entry to close it, so it is checked here.
    if (!FinishEntry())
        return false;
    if (m_entries.empty()) {
        m_error = fileName + ": no device entries";
        return false;
    }
    // Runs can be judged once all entries are complete, as they depend on the order of the whole
    // list.
    return CheckRuns();
}

// Writes to a temporary file beside the target and renames it when complete, so a failed write
// leaves the existing database in place.
bool CDeviceSource::WriteDatabase(const std::string& path) {
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // One buffer serves the header and then each record, so the header takes as much room as a
        // record and record i, counted from 0, starts at (i + 1) * kSize.
        uint8_t bytes[DeviceRecord::kSize];
        EncodeDatabaseHeader(bytes);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        for (const Entry& e : m_entries) {
            e.record.Encode(bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        out.close();
        // Tested after close, which flushes the last bytes; a failed open or an earlier failed
        // write is seen here as well.
        if (!out) {
            std::remove(temp.c_str());
            m_error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    // The temporary is removed after a failed rename too, so no .part file is left behind.
    if (ec) {
        std::remove(temp.c_str());
        m_error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}
