#pragma once
// The Direct Comms Access Test dialog's model: a raw terminal on the link for hardware tests.
// Every 100 ms it shows what the programmer sent, unprintable bytes as "[%02x]", lines broken
// after 64 columns; keys go out as their virtual-key codes and the buttons send link control
// codes.

#include <cstdint>
#include <span>
#include <string>

class CComPort;

class CDirectCommsDlg {
public:
    struct Button {
        int controlId;
        const char* text;
        int code; // the LinkControlCode it sends
    };
    // The code buttons in the dialog's order.
    static std::span<const Button> Buttons();

    static constexpr int kTimerId = 201;
    static constexpr int kTimerPeriodMs = 100;
    // A line of output breaks after this many columns.
    static constexpr int kLineColumns = 64;
    static constexpr int kVirtualKeyReturn = 0x0D;
    // One tick takes at most this many bytes, so a programmer that never stops talking (the
    // test patterns) leaves the window alive; the rest comes with the next ticks.
    static constexpr int kMostBytesPerTick = 4096;
    // The text shown is cut back to its newest part when it grows past the limit.
    static constexpr size_t kTextLimit = 30000;
    static constexpr size_t kTextKept = 20000;

    // The port to test; by default the main frame's, taken at opening.
    void SetComPort(CComPort* port) { m_port = port; }
    CComPort* GetComPort() const { return m_port; }

    // Opens the dialog modally through the installed windows.
    int DoModal();
    // Takes the main frame's port unless one was given; column 0.
    void OnInitDialog();

    // One tick of timer 201: reads what waits; true when the text changed.
    bool OnTimer();
    // Everything received so far, as the edit holds it ("\r\n" breaks the lines).
    const std::string& GetText() const { return m_text; }
    int GetColumn() const { return m_column; }

    // A key pressed, by its virtual-key code: Enter ends a line (control code 1), any other
    // key goes out as its code.
    void OnKeyDown(int virtualKey);
    // A code button pressed.
    void SendCode(int code);

private:
    void Append(uint8_t byte);

    CComPort* m_port = nullptr;
    int m_column = 0;
    std::string m_text;
};
