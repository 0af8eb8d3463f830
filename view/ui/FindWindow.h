#pragma once
// The window of the find dialog (CFindDlg): the pattern's elements as hex values in one row and
// as characters (bytes only) in the other; each change is checked, both rows show the pattern
// again, and a filled edit moves the focus on to the next.

#include <QDialog>

#include <array>

class CFindDlg;
class QLineEdit;

class CFindWindow : public QDialog {
    Q_OBJECT
public:
    CFindWindow(CFindDlg& model, QWidget* parent = nullptr);

private:
    void ShowRows();
    // After a change of row index's edit: the rows again, then the focus on when it filled.
    void Changed(bool advance, int index);

    CFindDlg& m_model;
    std::array<QLineEdit*, 8> m_hex{};
    std::array<QLineEdit*, 8> m_chars{};
};
