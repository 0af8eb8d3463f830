#pragma once
// "Add Extension": an extension of up to five characters and the format it names. An
// extension that cannot be stored keeps the window open with its message.

#include <QDialog>

class CAddExtDlg;
class QComboBox;
class QLineEdit;

class CAddExtWindow : public QDialog {
    Q_OBJECT
public:
    explicit CAddExtWindow(CAddExtDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    CAddExtDlg& m_model;
    QLineEdit* m_extension = nullptr;
    QComboBox* m_format = nullptr;
};
