#pragma once
// "Demo Mode Selection": one button per programmer model the demonstration can simulate, and
// Abort. Enter presses nothing; Escape keeps the choice the dialog opened with.

#include <QDialog>

class CDemoModeDlg;

class CDemoModeWindow : public QDialog {
    Q_OBJECT
public:
    explicit CDemoModeWindow(CDemoModeDlg& model, QWidget* parent = nullptr);

private:
    CDemoModeDlg& m_model;
};
