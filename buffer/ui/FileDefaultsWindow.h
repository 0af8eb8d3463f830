#pragma once
// "Default File Settings": the format and per-file settings every file opened from now on
// starts with, the empty fill of new, read and uploaded files, and whether Read closes the
// open files first. OK hands the choices to the model once the address reads.

#include <QDialog>

class CFileDefaultsDlg;
class CFileSettingsControls;
class QCheckBox;

class CFileDefaultsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFileDefaultsWindow(CFileDefaultsDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    // Every control from the model.
    void ShowModel();

    CFileDefaultsDlg& m_model;
    CFileSettingsControls* m_controls = nullptr;
    QCheckBox* m_autoClose = nullptr;
};
