/*
 * Lists the object formats with their background colours and passes a chosen colour straight to
 * CFileParams, so there is no later save step. Rows are turned into format codes through
 * FormatLists, and the selected row decides which format StoreColour changes.
 */
#include "buffer/FileColoursDlg.h"

#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "platform/StringTable.h"

CFileColoursDlg::CFileColoursDlg(std::function<void()> repaint) : m_repaint(std::move(repaint)) {
    Select(0);
}

std::span<const int> CFileColoursDlg::Formats() { return FormatLists::ObjectFormats(); }

uint32_t CFileColoursDlg::RowColour(int row) {
    return CFileParams::GetFormatBkColour(FormatLists::CodeAt(Formats(), row));
}

std::string CFileColoursDlg::RowName(int row) {
    return FormatLists::Name(FormatLists::CodeAt(Formats(), row));
}

std::string CFileColoursDlg::Text() { return LoadString(IDS_TEXT); }

void CFileColoursDlg::Select(int row) {
    m_row = FormatLists::IndexOf(Formats(), FormatLists::CodeAt(Formats(), row));
    m_colour = RowColour(m_row);
}

void CFileColoursDlg::StoreColour(uint32_t colour) {
    // Only the low 24 bits are kept: 0x01FF8040 becomes 0xFF8040.
    m_colour = colour & 0xFFFFFF;
    CFileParams::SetFormatBkColour(FormatLists::CodeAt(Formats(), m_row), m_colour);
    // Comes after the store so that the windows read the new colour; an empty function must not be
    // called.
    if (m_repaint)
        m_repaint();
}
