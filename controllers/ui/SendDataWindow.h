#pragma once
// "Send Data to Programmer Buffer": the range of the Halcyon's RAM buffer and the file range
// that matches it, in the device's units, and whether the buffer is cleared before the
// download.

#include <QDialog>

class CSendDataDlg;
class CModelLineEdit;

class CSendDataWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSendDataWindow(CSendDataDlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeRangeGroup(const char* title, const char* name, int fromEdit, int toEdit);
    // Shows the model's addresses; the edit being typed into keeps what was typed.
    void Sync();

    CSendDataDlg& m_model;
    CModelLineEdit* m_edits[4] = {};
};
