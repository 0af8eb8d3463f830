/*
 * Parses the manual's tab-separated table into topics and finds them by context number or by
 * window object name. The constructor hands each row that is neither blank nor a comment to
 * ReadRow, which splits it with Fields, reads its number with Context, and adds either a topic or
 * an error line. The first row to claim a context or a window keeps it. HelpTopics() builds the
 * program's shared table on its first call.
 */
#include "app/HelpTopics.h"

#include "platform/TextUtil.h"

#include <QFile>

#include <algorithm>
#include <sstream>

namespace {

// The parts of a row between tabs; blanks around them do not count.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    // Two tabs in a row give an empty field between them, so the later fields keep their places.
    while (std::getline(in, field, '\t')) {
        const size_t first = field.find_first_not_of(' ');
        fields.push_back(first == std::string::npos
                             ? std::string()
                             : std::string(TrimRight(std::string_view(field).substr(first))));
    }
    return fields;
}

// The word ends in a blank, which belongs to the match: "note5" is not of this kind and is tried
// as a bare number.
struct ContextKind {
    const char* word;
    uint32_t base;
};
constexpr ContextKind kKinds[] = {{"note ", CHelpTopics::kNoteBase},
                                  {"command ", CHelpTopics::kCommandBase},
                                  {"window ", CHelpTopics::kWindowBase}};

// The whole text must be a number that fits 32 bits: "0x1F" gives 31, while "12a" gives none
// because stoul stops after two characters. An "0x" with nothing behind it is read as decimal and
// fails the same way.
std::optional<uint32_t> Number(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const bool hex =
        text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0);
    size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != (hex ? text.size() - 2 : text.size()) || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> Context(const std::string& text) {
    for (const ContextKind& kind : kKinds) {
        const std::string word = kind.word;
        if (text.compare(0, word.size(), word) != 0)
            continue;
        // Only plain digits may follow the word, which shuts out the signs, blanks and "0x" that
        // Number would let by.
        const std::string digits = text.substr(word.size());
        const std::optional<uint32_t> n =
            digits.find_first_not_of("0123456789") == std::string::npos ? Number(digits)
                                                                        : std::nullopt;
        // The limit keeps a command's context below the window contexts: "command 57666" gives
        // 65536 + 57666 = 123202, and kWindowBase is 131072.
        if (!n || *n >= CHelpTopics::kCommandBase)
            return std::nullopt;
        return kind.base + *n;
    }
    return Number(text);
}

} // namespace

CHelpTopics::CHelpTopics(const std::string& table) {
    std::istringstream in(table);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so an error names the line as an editor shows it.
        ++number;
        const std::string_view row = TrimRight(line);
        if (row.empty() || row.front() == '#')
            continue;
        ReadRow(std::string(row), number);
    }
}

void CHelpTopics::ReadRow(const std::string& line, int number) {
    const std::vector<std::string> fields = Fields(line);
    const std::optional<uint32_t> context = fields.empty() ? std::nullopt : Context(fields[0]);
    if (!context || fields.size() < 2 || fields[1].empty() || fields.size() > 3) {
        m_errors.push_back(Format("line %d: not a context, a page and window names", number));
        return;
    }
    if (Find(*context)) {
        m_errors.push_back(Format("line %d: context 0x%X is there already", number, *context));
        return;
    }
    HelpTopic topic{*context, fields[1], {}};
    if (fields.size() == 3) {
        std::istringstream names(fields[2]);
        for (std::string name; names >> name;) {
            // A name that an earlier row holds is reported and left out; the row itself stays,
            // with its other names.
            if (ContextOfWindow(name))
                m_errors.push_back(
                    Format("line %d: window %s has a topic already", number, name.c_str()));
            else
                topic.windows.push_back(name);
        }
    }
    m_topics.push_back(std::move(topic));
}

// The pointer leads into m_topics, which does not change after the constructor, so it holds as
// long as the table lives.
const HelpTopic* CHelpTopics::Find(uint32_t context) const {
    auto it = std::find_if(m_topics.begin(), m_topics.end(),
                           [context](const HelpTopic& t) { return t.context == context; });
    return it == m_topics.end() ? nullptr : &*it;
}

std::optional<uint32_t> CHelpTopics::ContextOfWindow(const std::string& objectName) const {
    if (objectName.empty())
        return std::nullopt;
    for (const HelpTopic& topic : m_topics)
        if (std::find(topic.windows.begin(), topic.windows.end(), objectName) !=
            topic.windows.end())
            return topic.context;
    return std::nullopt;
}

const CHelpTopics& HelpTopics() {
    static const CHelpTopics topics = [] {
        QFile file(":/help/contexts.txt");
        std::string text;
        // When the resource cannot be opened the text stays empty: the table then has no topics
        // and no errors.
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll().toStdString();
        return CHelpTopics(text);
    }();
    return topics;
}
