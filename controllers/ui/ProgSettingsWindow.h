#pragma once
// "Programmer Settings": the programmer's operating options, each sent to the programmer the
// moment it changes (an edit when it loses the focus), showing what the programmer accepted.
// There is nothing to undo and no Cancel: OK keeps the voltages typed.

#include <QDialog>

#include <functional>
#include <string>

class CProgSettingsDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CProgSettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CProgSettingsWindow(CProgSettingsDlg& model, QWidget* parent = nullptr);

    void accept() override;

private:
    QWidget* MakeChecks();
    QWidget* MakeVoltages();
    QWidget* MakeMisc();
    QWidget* MakeSourceControl();
    QWidget* MakeMasterChecksum();
    QWidget* MakeChecksumWidth();
    QWidget* MakeJtag();
    QCheckBox* AddCheck(QWidget* parent, const char* text, const char* name);
    QComboBox* AddCombo(QWidget* parent, const char* name, const QStringList& items);
    QLineEdit* AddEdit(QWidget* parent, const char* name, int characters);
    // Every control from the model, and the controls the family and device allow.
    void ShowSettings();
    void ShowVoltages();
    // The operation range and hardware address, shown again from the model.
    void ShowAddresses();
    // A hexadecimal edit left: its text given to the model, or a beep and the model's value.
    void LeaveHexEdit(QLineEdit* edit, const std::function<bool(const std::string&)>& enter);

    CProgSettingsDlg& m_model;
    bool m_showing = false;
    QCheckBox* m_blank = nullptr;
    QCheckBox* m_verify = nullptr;
    QCheckBox* m_id = nullptr;
    QCheckBox* m_mount = nullptr;
    QCheckBox* m_reverse = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_low = nullptr;
    QPushButton* m_presets[4] = {};
    QComboBox* m_blankValue = nullptr;
    QComboBox* m_bufferClear = nullptr;
    QComboBox* m_accessTime = nullptr;
    QLineEdit* m_powerDelay = nullptr;
    QComboBox* m_masters = nullptr;
    QComboBox* m_split = nullptr;
    QComboBox* m_source = nullptr;
    QCheckBox* m_monitor = nullptr;
    QPushButton* m_autoSet = nullptr;
    QLineEdit* m_masterChecksum = nullptr;
    QCheckBox* m_asDevice = nullptr;
    QComboBox* m_width = nullptr;
    QLineEdit* m_jtag = nullptr;
    QWidget* m_powerRow = nullptr;
    QWidget* m_powerSpin = nullptr;
    QLineEdit* m_addrFrom = nullptr;
    QLineEdit* m_addrTo = nullptr;
    QLineEdit* m_hwAddr = nullptr;
    QWidget* m_hwRow = nullptr;
};

// Runs the window on the model.
void RunProgrammerSettingsWindow(CProgSettingsDlg& model);
