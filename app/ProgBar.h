#pragma once
// The programmer bar at the left of the main window: a button for each programmer command
// under the connected model's name, the single-socket or the RAM-buffer set of buttons by
// model, and two strips that light up while serial numbering or automatic special functions
// are armed for the next programming run.

#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QGroupBox;
class QPushButton;

class CProgBar : public QWidget {
    Q_OBJECT
public:
    // The buttons follow the actions of their commands (enabled state and trigger).
    CProgBar(const std::map<int, QAction*>& actions, QWidget* parent = nullptr);

    // Shows the model's name and swaps the button sets for models 1 to 13.
    void SetModel(int model);
    int GetModel() const { return m_model; }
    // The strips' conditions, asked at each repaint.
    std::function<bool()> serialArmed;
    std::function<bool()> specialArmed;
    void RefreshSerialIndicator() { update(); }
    void RefreshSpecialIndicator() { update(); }
    // A right double-click in the very corner opens the direct link test.
    std::function<void()> onHiddenTest;

    QPushButton* Button(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect StripRect(int nextToButton) const;

    int m_model = 0;
    QGroupBox* m_group = nullptr;
    std::map<int, QPushButton*> m_buttons;
};
