#pragma once
// The manual's topics by help context number, read from the table that ships with the manual
// (resources/help/contexts.txt). A window's context is 0x20000 plus its resource number, a
// command's 0x10000 plus its identifier, a device note's 256 plus the note number; each row
// names the page (with an optional "#anchor") and, for a window, the object names of the
// windows that carry it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HelpTopic {
    uint32_t context = 0;
    std::string page; // "file.html" or "file.html#anchor"
    std::vector<std::string> windows;
};

class CHelpTopics {
public:
    static constexpr uint32_t kNoteBase = 256;
    static constexpr uint32_t kCommandBase = 0x10000;
    static constexpr uint32_t kWindowBase = 0x20000;
    // Help > Index: the manual's contents, also where a window without a topic of its own
    // leads.
    static constexpr uint32_t kIndex = kCommandBase + 57666;

    // Rows are "context<TAB>page[<TAB>window names separated by blanks]"; "#" starts a
    // comment line. A context is "note N", "command N" or "window N" (N decimal, added to
    // the base of its kind), or a bare number, decimal or hexadecimal after "0x".
    explicit CHelpTopics(const std::string& table);

    const std::vector<HelpTopic>& Topics() const { return m_topics; }
    // The row of a context; null when the manual has none.
    const HelpTopic* Find(uint32_t context) const;
    // The context of the window of that object name; none for a window the table lacks.
    std::optional<uint32_t> ContextOfWindow(const std::string& objectName) const;
    // The rows that could not be read, or that repeat a context or a window, as
    // "line N: why"; empty for a sound table.
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    void ReadRow(const std::string& line, int number);

    std::vector<HelpTopic> m_topics;
    std::vector<std::string> m_errors;
};

// The table of the manual compiled into the program.
const CHelpTopics& HelpTopics();
