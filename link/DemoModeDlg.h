#pragma once
// The Demo Mode Selection dialog's model: which programmer model the demonstration simulates.
// It opens on Vireo; a model button takes its model and family, Abort takes none (0 and 0),
// and Escape leaves the choice as it was.

#include <cstdint>
#include <span>
#include <string>

class CDemoModeDlg {
public:
    struct Choice {
        int controlId;
        const char* text;
        int model;
        int family;
    };
    // The buttons in the dialog's order; the last is Abort.
    static std::span<const Choice> Choices();
    static constexpr uint32_t kTextId = 3528;

    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }

    // Opens the dialog through the installed windows; the model chosen (0: Abort).
    int DoModal();
    // Text 3528 and the default choice, Vireo.
    void OnInitDialog();
    const std::string& GetText() const { return m_text; }

    // A button of Choices() was pressed; out-of-range rows are ignored.
    void Choose(size_t row);

private:
    std::string m_text;
    int m_model = 0;
    int m_family = 0;
};
