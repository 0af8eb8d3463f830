#pragma once
// The Paste Special dialog: how many addresses to skip between the pasted bytes (1 or 3), to
// build word-wide or double-word-wide images from byte-wide ones. The Qt window is
// CPasteSpecialWindow (view/ui/).

#include <string>

class CPasteSpecialDlg {
public:
    static std::string Caption() { return "Paste Special"; }
    static std::string Explanation();
    int GetSkip() const { return m_skip; }
    // 1 or 3; other values are ignored.
    void SetSkip(int skip);

private:
    int m_skip = 1;
};
