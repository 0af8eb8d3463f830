#pragma once
// The window of the range dialog (CAddrRangeDlg): "From" and "To" as hex edits that put the last
// good value back at once when a keystroke makes them invalid.

#include <QDialog>

class CAddrRangeDlg;
class QLineEdit;

class CAddrRangeWindow : public QDialog {
    Q_OBJECT
public:
    CAddrRangeWindow(CAddrRangeDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    CAddrRangeDlg& m_model;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};
