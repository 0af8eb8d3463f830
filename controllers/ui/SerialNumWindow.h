#pragma once
// "Serial Numbering": the serial-number control file (new, open, save, save as, close), the
// encoding of its numbers, the device addresses, the next number, "Auto Program:", and
// "Program Serial Number". The model keeps the rules; the window shows it after every edit.

#include <QDialog>

class CSerialNumDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSerialNumWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSerialNumWindow(CSerialNumDlg& model, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

private:
    QWidget* MakeFileGroup();
    QWidget* MakeFormatGroup();
    QComboBox* AddCombo(const char* name);
    // Every control from the model.
    void ShowSettings();
    void Fill(QComboBox* combo, const QStringList& items, int selected);
    void SetText(QLineEdit* edit, const std::string& text);
    void OnOpen();
    void OnSaveAs();
    // A typed address or number: stored, or a beep and the model's value shown again.
    void OnAddress(int entry, const QString& text);
    void OnNextSerial(const QString& text);

    CSerialNumDlg& m_model;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_width = nullptr;
    QComboBox* m_base = nullptr;
    QComboBox* m_length = nullptr;
    QLabel* m_lengthUnit = nullptr;
    QLabel* m_orderLabel = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_byteOrder = nullptr;
    QLineEdit* m_address = nullptr;
    QComboBox* m_adjust = nullptr;
    QLabel* m_adjustLabel = nullptr;
    QLabel* m_adjustUnit = nullptr;
    QLineEdit* m_adjustAddress = nullptr;
    QLineEdit* m_next = nullptr;
    QLabel* m_baseLetter = nullptr;
    QCheckBox* m_autoProgram = nullptr;
    QPushButton* m_program = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_close = nullptr;
    bool m_showing = false;
};
