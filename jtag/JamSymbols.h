#pragma once
// The symbol table of a run: every label, variable, array, data block and procedure, in 1021
// hash buckets, with STAPL's scope rules and the host's init list.

#include "jtag/JamRecords.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CJamSymbolTable {
public:
    static constexpr int kBuckets = 1021;

    explicit CJamSymbolTable(JamRunContext& context) : m_context(context) {}

    void JamInitSymbolTable();
    void JamFreeSymbolTable() { JamInitSymbolTable(); }
    // The bucket of a name, always within 0..1020.
    static int JamHash(const std::string& name);
    // Declares a symbol: 0, 1, 6 (another declaration of the name) or 17 (illegal name).
    int JamAddSymbol(int type, const std::string& name, int32_t value, int32_t position);
    // Finds a symbol with the scope check: 0, 5 (undefined) or 23 (out of scope).
    int JamGetSymbolRecord(const std::string& name, JamSymbolRecord** record);
    // Sets a scalar's value: the look-up's status, 12 when its type differs.
    int JamSetSymbolValue(int type, const std::string& name, int32_t value);
    // Whether the host's init list gives a value for the name.
    bool JamCheckInitList(const std::string& name, int32_t& value) const;
    // Whether a name is 1 to 32 letters, digits or '_'.
    static bool IsLegalName(const std::string& name);

private:
    bool IsVisible(const JamSymbolRecord& symbol) const;
    static bool UsesListNames(const std::string& uses, const std::string& name);

    JamRunContext& m_context;
    std::array<JamSymbolRecord*, kBuckets> m_buckets{};
    std::vector<std::unique_ptr<JamSymbolRecord>> m_records;
};
