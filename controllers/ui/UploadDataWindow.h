#pragma once
// "Upload Data": the source (the RAM buffer or one socket of the model), the highest address in
// the device's units and whether every address up to it is taken. OK closes only when the model
// accepted the choice.

#include <QDialog>

class CUploadDataDlg;
class CModelLineEdit;
class QRadioButton;

class CUploadDataWindow : public QDialog {
    Q_OBJECT
public:
    explicit CUploadDataWindow(CUploadDataDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    QWidget* MakeSourceGroup();
    QWidget* MakeAddressGroup();
    // Shows the model's state: the highest address and what can be chosen.
    void Sync();

    CUploadDataDlg& m_model;
    CModelLineEdit* m_highest = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_onlyNeeded = nullptr;
};
