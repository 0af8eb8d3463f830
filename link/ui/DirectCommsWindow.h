#pragma once
// "Direct Comms Access Test": what the programmer sends, every 100 ms, and every key pressed
// straight to the programmer as its virtual-key code (Enter as the end of a line). Keys never
// reach the window's controls: only the mouse presses its buttons.

#include <QDialog>

class CDirectCommsDlg;
class QKeyEvent;
class QPlainTextEdit;
class QTimer;

class CDirectCommsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CDirectCommsWindow(CDirectCommsDlg& model, QWidget* parent = nullptr);

    // The virtual-key code of a key (letters and digits as their upper-case characters,
    // punctuation by the key of a US keyboard that carries it); -1 for a key without one.
    static int VirtualKeyOf(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;

private:
    void Tick();
    void ShowText();

    CDirectCommsDlg& m_model;
    QPlainTextEdit* m_received = nullptr;
    QTimer* m_timer = nullptr;
};
