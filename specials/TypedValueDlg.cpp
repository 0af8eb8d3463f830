#include "specials/TypedValueDlg.h"

#include "platform/UiServices.h"
#include "specials/SpecialMessages.h"

std::string CTypedValueDlg::BoxText(int id) const {
    for (const TypedValueBox& box : m_boxes)
        if (box.id == id)
            return box.text;
    return {};
}

void CTypedValueDlg::OnBoxEdited(int id, const std::string& text) { SetBoxText(id, text); }

int CTypedValueDlg::TakeFocusBox() {
    const int id = m_focusBox;
    m_focusBox = 0;
    return id;
}

void CTypedValueDlg::AddBox(int id, int row, const std::string& label, int maxLength,
                            const std::string& text) {
    m_boxes.push_back({id, row, label, maxLength, text});
}

void CTypedValueDlg::SetBoxText(int id, const std::string& text) {
    if (TypedValueBox* box = FindBox(id))
        box->text = text;
}

void CTypedValueDlg::SetBoxNote(int row, const std::string& note) {
    m_noteRow = row;
    m_note = note;
}

void CTypedValueDlg::SetStateGroup(const std::string& title, int readId,
                                   std::vector<DeviceStateLine> lines) {
    m_stateTitle = title;
    m_readId = readId;
    m_stateLines = std::move(lines);
}

void CTypedValueDlg::ShowStateText(size_t line, const std::string& text) {
    if (line >= m_stateLines.size())
        return;
    m_stateLines[line].text = text;
    m_stateLines[line].filled = text != "-";
}

void CTypedValueDlg::RefuseEntry(int focusId) {
    ErrorBox(IDS_SPECIAL_INVALID_ENTRY);
    m_focusBox = focusId;
}

TypedValueBox* CTypedValueDlg::FindBox(int id) {
    for (TypedValueBox& box : m_boxes)
        if (box.id == id)
            return &box;
    return nullptr;
}
