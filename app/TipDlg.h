#pragma once
// The tip of the day: one line at a time from "qetips.txt" in the program folder, going round
// the file, remembering where it stopped ("Tip"/"FilePos") and whether to appear at start-up
// ("Tip"/"StartUp"). An edited tips file starts again from its first tip.

#include <fstream>
#include <string>

class CTipDlg {
public:
    // Opens the tips file and reads the tip to show.
    CTipDlg();
    // Stores where the next tip begins.
    ~CTipDlg();
    CTipDlg(const CTipDlg&) = delete;
    CTipDlg& operator=(const CTipDlg&) = delete;

    bool ShowAtStartup() const { return m_showAtStartup; }
    void SetShowAtStartup(bool show) { m_showAtStartup = show; }
    const std::string& GetTip() const { return m_tip; }
    // "&Next Tip" is offered only with an open tips file.
    bool CanShowNext() const { return m_file.is_open(); }
    void NextTip();
    // "&Close": the start-up choice is kept. Esc keeps nothing.
    void Close();

    static std::string TipsPath();

private:
    // Reads lines up to the next tip, going round the file once at most.
    bool ReadTip();

    bool m_showAtStartup = true;
    std::string m_tip;
    std::ifstream m_file;
};
