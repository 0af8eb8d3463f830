#pragma once
// The window of the configuration-word dialogs (IDD 161, 169, 177, 255, 256, 261): the
// special-function rows, the settings of the device's variant as drop-down lists and check
// boxes, the user ID and the configuration word, Enable Edit and, for the Vireo, Read Device and
// Open File.

#include <QDialog>

#include <map>

class CWordSpecialDlg;
class CSpecialDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CWordSpecialWindow : public QDialog {
    Q_OBJECT
public:
    explicit CWordSpecialWindow(CWordSpecialDlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeRows();
    QWidget* MakeSettings();
    // Every control again from the model, after an edit or a read (withId: after a read,
    // the user ID's text too).
    void Refresh(bool withId = false);

    CWordSpecialDlg& m_model;
    std::map<int, QComboBox*> m_lists; // by control id
    std::map<int, QCheckBox*> m_checks;
    QLineEdit* m_userId = nullptr;
    QLabel* m_word = nullptr;
    QCheckBox* m_edit = nullptr;
    QCheckBox* m_autos[5] = {};
    QPushButton* m_progs[5] = {};
};

int RunWordSpecialWindow(CSpecialDlg& dialog, QWidget* parent);
