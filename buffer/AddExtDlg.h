#pragma once
// The "Add Extension" dialog's model: an extension of up to five characters and the object
// format it names, stored in the format's first free place of "File Extensions".

#include <span>
#include <string>

class CAddExtDlg {
public:
    enum : uint32_t { IDS_INVALID_EXTENSION = 410 };
    static constexpr size_t kMaxLength = 5;

    static std::span<const int> Formats();

    // The edit's text, kept in upper case and cut to five characters.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    int GetFormatIndex() const { return m_format; }
    void ChooseFormat(int index);

    // OK: an extension that is empty or holds a character that cannot stand in a file
    // name's extension or a file filter (a dot after the first, a blank, / \ * ? ; | " : < >)
    // shows message 410 and gives false, the dialog staying open. Otherwise the extension,
    // with one leading dot, goes into the first free place of the format; when all nine are
    // taken it is dropped. True: the dialog closes.
    bool OnOK();

    // The extension as it is stored: one leading dot, upper case; empty when it is refused.
    static std::string StoredForm(const std::string& text);

private:
    std::string m_text;
    int m_format = 0;
};
