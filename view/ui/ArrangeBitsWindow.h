#pragma once
// The window of the arrange-bits dialog (CArrangeBitsDlg): for each target bit the source bit
// it comes from ("From bit no.") and whether it is complemented, in rows of eight bits, the
// most significant on the left; the controls of bits outside the element are off.

#include <QDialog>

#include <array>
#include <functional>

class CArrangeBitsDlg;
class QCheckBox;
class QLineEdit;

class CArrangeBitsWindow : public QDialog {
    Q_OBJECT
public:
    CArrangeBitsWindow(CArrangeBitsDlg& model, QWidget* parent = nullptr);

private:
    // Shows the model's map in every control; the box being typed into, when emptied, stays
    // empty.
    void ShowMap(int typing = -1);
    // A button that changes the map and shows it.
    void AddButton(const char* name, const char* text, std::function<void()> change,
                   class QVBoxLayout* column);

    CArrangeBitsDlg& m_model;
    std::array<QLineEdit*, 32> m_edits{};
    std::array<QCheckBox*, 32> m_checks{};
};
