#pragma once
// The main window's status bar: command prompts at the left, then the link state, the
// selected device in the highlight colours, and the socket adapter the device needs.

#include <QStatusBar>

class QLabel;

class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CMainStatusBar(QWidget* parent = nullptr);
    ~CMainStatusBar() override;

    // "ON LINE", "FORCED", "DEMO " or "OFF LINE".
    void SetModeText(const QString& text);
    QString ModeText() const;
    // Shows the device and adapter texts the current-device model last wrote.
    void ShowDevice();
    QString DeviceText() const;
    QString AdapterText() const;
    // The message pane: the prompt of the command under the mouse, else the idle text.
    QString MessageText() const { return currentMessage(); }

private:
    QLabel* m_mode = nullptr;
    QLabel* m_device = nullptr;
    QLabel* m_adapter = nullptr;
};
