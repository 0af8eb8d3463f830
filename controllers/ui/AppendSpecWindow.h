#pragma once
// "Append Program Specification": the device address range and the file address range of an
// append, in hexadecimal device words, kept the same length as the user types. Program (OK)
// stays open while the range does not fit the device.

#include <QDialog>

#include <array>

class CAppendSpecDlg;
class QLineEdit;

class CAppendSpecWindow : public QDialog {
    Q_OBJECT
public:
    explicit CAppendSpecWindow(CAppendSpecDlg& model, QWidget* parent = nullptr);
    void accept() override;

private:
    void Edited(int field, const QString& text);
    // Shows the model's texts; an edit that already reads so keeps its cursor.
    void Refresh();

    CAppendSpecDlg& m_model;
    std::array<QLineEdit*, 4> m_edits{};
};
