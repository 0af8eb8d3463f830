#pragma once
// "Specify new file": the format list, and the highest address or, for JEDEC, the number of
// fuses in the same place.

#include <QDialog>

class CNewFileDlg;
class QComboBox;
class QLabel;
class QLineEdit;

class CNewFileWindow : public QDialog {
    Q_OBJECT
public:
    explicit CNewFileWindow(CNewFileDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    void FormatChosen();

    CNewFileDlg& m_model;
    QComboBox* m_formats = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_address = nullptr;
    QLabel* m_fusesLabel = nullptr;
    QLineEdit* m_fuses = nullptr;
};
