#pragma once
// The shape the value dialogs with a Read button share (block protection, protect register,
// status and vector bytes): value boxes typed by the user and checked only when a Prog that
// uses them is pressed or the dialog closes, and the state of the device in the socket that
// Read and each Prog fetch back. The derived dialogs fill the boxes and state lines in
// OnInitDialog and decide what a Prog sends.

#include "specials/SpecialDlg.h"

#include <string>
#include <vector>

// A value box beside the row whose Prog uses it.
struct TypedValueBox {
    int id = 0;
    int row = 0;
    std::string label; // the label in front of it; empty where the row's label says it all
    int maxLength = 2;
    std::string text;
};

// A label and the value read back from the device; the value shows "-" and is disabled
// until the device gave it.
struct DeviceStateLine {
    int labelId = 0;
    int valueId = 0;
    std::string label;
    std::string text = "-";
    bool filled = false;
};

class CTypedValueDlg : public CSpecialDlg {
public:
    using CSpecialDlg::CSpecialDlg;

    // ---- The value boxes ----------------------------------------------------------------------
    const std::vector<TypedValueBox>& Boxes() const { return m_boxes; }
    std::string BoxText(int id) const;
    // The window passes every edit on; the text is checked only when it is used.
    void OnBoxEdited(int id, const std::string& text);
    // The note after a row's boxes ("(decimal)"), and its row (0: none).
    const std::string& BoxNote() const { return m_note; }
    int BoxNoteRow() const { return m_noteRow; }
    // The box a refused entry put the focus in; 0 once taken.
    int TakeFocusBox();

    // ---- The state of the device in the socket ------------------------------------------------
    bool ShowsState() const { return !m_stateLines.empty(); }
    const std::string& StateTitle() const { return m_stateTitle; }
    int ReadId() const { return m_readId; }
    const std::vector<DeviceStateLine>& StateLines() const { return m_stateLines; }
    virtual void OnRead() = 0;

protected:
    void AddBox(int id, int row, const std::string& label, int maxLength, const std::string& text);
    void SetBoxText(int id, const std::string& text);
    void SetBoxNote(int row, const std::string& note);
    void SetStateGroup(const std::string& title, int readId, std::vector<DeviceStateLine> lines);
    // A line's value as the device gave it; "-" leaves the line as not read.
    void ShowStateText(size_t line, const std::string& text);
    // An entry that does not convert: message 127, and the focus to the box (whose text the
    // caller has put back to the stored value).
    void RefuseEntry(int focusId);

private:
    TypedValueBox* FindBox(int id);

    std::vector<TypedValueBox> m_boxes;
    std::string m_note;
    int m_noteRow = 0;
    int m_focusBox = 0;
    std::string m_stateTitle;
    int m_readId = 0;
    std::vector<DeviceStateLine> m_stateLines;
};
