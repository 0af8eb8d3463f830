#pragma once
// The "File Background Colours" dialog's model: one background colour per object format,
// stored in the settings section "Colours" as soon as it is chosen, after which the open
// object windows are repainted. Colours are colour references (ColourRef.h).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CFileColoursDlg {
public:
    enum : uint32_t { IDS_TEXT = 3525 };

    // repaint: redraws every open document, after a colour was stored.
    explicit CFileColoursDlg(std::function<void()> repaint = {});

    // One row per object format, in table order.
    static std::span<const int> Formats();
    static uint32_t RowColour(int row);
    static std::string RowName(int row);
    static std::string Text();

    int GetSelection() const { return m_row; }
    // Selecting a row makes its format's colour the current one.
    void Select(int row);
    uint32_t GetCurrentColour() const { return m_colour; }
    // A colour chosen for the selected row: stored at once, the documents repainted.
    void StoreColour(uint32_t colour);

private:
    std::function<void()> m_repaint;
    int m_row = 0;
    uint32_t m_colour = 0;
};
