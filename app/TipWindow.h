#pragma once
// "Tip of the Day": the tip on a white panel under "Did you know...", the next tip, and the
// choice to see tips at start-up.

#include <QDialog>

class CTipDlg;
class QCheckBox;
class QLabel;
class QPushButton;

class CTipWindow : public QDialog {
    Q_OBJECT
public:
    explicit CTipWindow(CTipDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    CTipDlg& m_model;
    QLabel* m_tip = nullptr;
    QCheckBox* m_startup = nullptr;
    QPushButton* m_next = nullptr;
};
