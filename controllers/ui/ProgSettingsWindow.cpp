#include "controllers/ui/ProgSettingsWindow.h"

#include "controllers/ProgSettingsDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t IDS_SETTINGS_HELP = 3532;

// An edit that reports losing the focus.
class CFocusEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onLeave;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        if (onLeave)
            onLeave();
    }
};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The up-down arrows beside the power-up delay. They move the edit's number between 0 and
// 2000, one at a time and ten at a time once held for two seconds; the number is entered when
// the arrow is let go, so a held arrow does not send the programmer every step.
class CDelaySpin : public QWidget {
public:
    CDelaySpin(QLineEdit* edit, std::function<void()> enter, QWidget* parent)
        : QWidget(parent), m_edit(edit), m_enter(std::move(enter)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(MakeArrow(Qt::UpArrow, "powerDelayUp", 1));
        column->addWidget(MakeArrow(Qt::DownArrow, "powerDelayDown", -1));
    }

private:
    static constexpr int kTop = 2000;

    QToolButton* MakeArrow(Qt::ArrowType type, const char* name, int direction) {
        auto* arrow = new QToolButton(this);
        arrow->setObjectName(name);
        arrow->setArrowType(type);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->setAutoRepeatDelay(1000);
        arrow->setAutoRepeatInterval(100);
        const int height = m_edit->sizeHint().height() / 2;
        arrow->setFixedSize(height + 6, height);
        connect(arrow, &QToolButton::pressed, this, [this] { m_held.start(); });
        // A held arrow clicks while down and once more when let go over it; let go elsewhere
        // it only reports the release.
        connect(arrow, &QToolButton::clicked, this, [this, arrow, direction] {
            Step(direction);
            if (!arrow->isDown())
                m_enter();
        });
        connect(arrow, &QToolButton::released, this, [this] { m_enter(); });
        return arrow;
    }

    void Step(int direction) {
        const int step = m_held.isValid() && m_held.elapsed() >= 2000 ? 10 : 1;
        const int value = std::clamp(m_edit->text().toInt() + direction * step, 0, kTop);
        m_edit->setText(QString::number(value));
    }

    QLineEdit* m_edit;
    std::function<void()> m_enter;
    QElapsedTimer m_held;
};

} // namespace

CProgSettingsWindow::CProgSettingsWindow(CProgSettingsDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("programmerSettings");
    setWindowTitle("Programmer Settings");

    auto* left = new QVBoxLayout;
    left->addWidget(MakeChecks());
    left->addWidget(MakeVoltages());
    left->addWidget(MakeJtag());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(MakeMisc());
    right->addWidget(MakeChecksumWidth());
    right->addWidget(MakeSourceControl());
    right->addWidget(MakeMasterChecksum());
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    auto* help = new QLabel(Q(LoadString(IDS_SETTINGS_HELP)), this);
    help->setObjectName("helpText");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CProgSettingsWindow::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(icon);
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    ShowSettings();
}

QCheckBox* CProgSettingsWindow::AddCheck(QWidget* parent, const char* text, const char* name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* CProgSettingsWindow::AddCombo(QWidget* parent, const char* name,
                                         const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QLineEdit* CProgSettingsWindow::AddEdit(QWidget* parent, const char* name, int characters) {
    auto* edit = new CFocusEdit(parent);
    edit->setObjectName(name);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    edit->setFont(fixed);
    edit->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(characters + 1, '0')) + 12);
    return edit;
}

QWidget* CProgSettingsWindow::MakeChecks() {
    auto* group = new QGroupBox("Checks", this);
    group->setObjectName("checksGroup");
    m_blank = AddCheck(group, "&Blank", "blankCheck");
    m_verify = AddCheck(group, "V&erify", "verifyCheck");
    m_id = AddCheck(group, "&ID", "idCheck");
    m_mount = AddCheck(group, "&Mount", "mountCheck");
    m_reverse = AddCheck(group, "&Reverse", "reverseCheck");
    using Setter = std::function<int(int&)>;
    const std::pair<QCheckBox*, Setter> rows[] = {
        {m_blank, [this](int& on) { return m_model.SetBlankCheck(on); }},
        {m_verify, [this](int& on) { return m_model.SetVerify(on); }},
        {m_id, [this](int& on) { return m_model.SetIdCheck(on); }},
        {m_mount, [this](int& on) { return m_model.SetMountCheck(on); }},
        {m_reverse, [this](int& on) { return m_model.SetReverseCheck(on); }}};
    auto* grid = new QGridLayout(group);
    int n = 0;
    for (const auto& [box, set] : rows) {
        connect(box, &QCheckBox::toggled, this, [this, set = set](bool checked) {
            if (m_showing)
                return;
            int value = checked ? 1 : 0;
            set(value);
            // A change the programmer did not take leaves the setting as it was: shown so.
            ShowSettings();
        });
        grid->addWidget(box, n % 3, n / 3);
        ++n;
    }
    return group;
}

QWidget* CProgSettingsWindow::MakeVoltages() {
    auto* group = new QGroupBox("&Verify Vcc Levels", this);
    group->setObjectName("voltageGroup");
    m_high = AddEdit(group, "highVoltsEdit", 5);
    m_low = AddEdit(group, "lowVoltsEdit", 5);
    for (QLineEdit* edit : {m_high, m_low})
        static_cast<CFocusEdit*>(edit)->onLeave = [this] {
            if (m_model.EnterVerifyVolts(m_high->text().toStdString(), m_low->text().toStdString()))
                ShowVoltages();
        };
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("High:", group), 0, 0);
    grid->addWidget(m_high, 0, 1);
    grid->addWidget(new QLabel("V", group), 0, 2);
    grid->addWidget(new QLabel("Low:", group), 1, 0);
    grid->addWidget(m_low, 1, 1);
    grid->addWidget(new QLabel("V", group), 1, 2);
    const struct {
        const char* text;
        const char* name;
        std::function<int()> preset;
    } presets[] = {{"0%", "preset0Button", [this] { return m_model.SetVerifyVoltsNominal(); }},
                   {"5%", "preset5Button", [this] { return m_model.SetVerifyVolts5(); }},
                   {"10%", "preset10Button", [this] { return m_model.SetVerifyVolts10(); }},
                   {"20%", "preset20Button", [this] { return m_model.SetVerifyVolts20(); }}};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(presets[i].text, group);
        button->setObjectName(presets[i].name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, preset = presets[i].preset] {
            preset();
            ShowVoltages();
        });
        m_presets[i] = button;
        row->addWidget(button);
    }
    grid->addLayout(row, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* CProgSettingsWindow::MakeJtag() {
    auto* group = new QGroupBox("JTAG Socket", this);
    group->setObjectName("jtagGroup");
    m_jtag = AddEdit(group, "jtagVoltsEdit", 5);
    static_cast<CFocusEdit*>(m_jtag)->onLeave = [this] {
        if (m_model.EnterJtagVcc(m_jtag->text().toStdString()))
            ShowVoltages();
    };
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel("Voltage:", group));
    row->addWidget(m_jtag);
    row->addWidget(new QLabel("V", group));
    row->addStretch(1);
    return group;
}

QWidget* CProgSettingsWindow::MakeMisc() {
    auto* group = new QGroupBox("Misc", this);
    group->setObjectName("miscGroup");
    const QStringList values = {Q(Format("As Device (%X)", GetDeviceBlankValue() & 0xFF)), "FFh",
                                "00h"};
    m_blankValue = AddCombo(group, "blankValueCombo", values);
    m_bufferClear = AddCombo(group, "bufferClearCombo", values);
    QStringList times = {"Normal", "Slow"};
    if (m_model.Rules().useOe)
        times << "Use OE";
    m_accessTime = AddCombo(group, "accessTimeCombo", times);
    m_powerDelay = AddEdit(group, "powerDelayEdit", 5);
    m_powerDelay->setMaxLength(5);
    m_powerDelay->setValidator(new QIntValidator(0, 99999, m_powerDelay));
    const auto enterDelay = [this] {
        m_model.EnterPowerDelay(m_powerDelay->text().toStdString());
        m_powerDelay->setText(QString::number(m_model.GetPowerDelay()));
    };
    static_cast<CFocusEdit*>(m_powerDelay)->onLeave = enterDelay;
    connect(m_blankValue, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseBlankValue(i);
        ShowSettings();
    });
    connect(m_bufferClear, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseBufferClear(i);
        ShowSettings();
    });
    connect(m_accessTime, &QComboBox::activated, this, [this](int i) {
        m_model.ChooseAccessTime(i);
        ShowSettings();
    });

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Blank check value:", group), 0, 0);
    grid->addWidget(m_blankValue, 0, 1);
    auto* clearLabel = new QLabel("Buffer Clear Value:", group);
    clearLabel->setObjectName("bufferClearLabel");
    grid->addWidget(clearLabel, 1, 0);
    grid->addWidget(m_bufferClear, 1, 1);
    grid->addWidget(new QLabel("Access Time:", group), 2, 0);
    grid->addWidget(m_accessTime, 2, 1);
    m_powerRow = new QWidget(group);
    m_powerRow->setObjectName("powerDelayRow");
    auto* power = new QHBoxLayout(m_powerRow);
    power->setContentsMargins(0, 0, 0, 0);
    power->addWidget(new QLabel("Extra Power Up Delay:", m_powerRow));
    power->addWidget(m_powerDelay);
    m_powerSpin = new CDelaySpin(m_powerDelay, enterDelay, m_powerRow);
    m_powerSpin->setObjectName("powerDelaySpin");
    power->addWidget(m_powerSpin);
    power->addWidget(new QLabel("ms", m_powerRow));
    power->addStretch(1);
    grid->addWidget(m_powerRow, 3, 0, 1, 2);

    m_addrFrom = AddEdit(group, "addrFromEdit", 8);
    m_addrTo = AddEdit(group, "addrToEdit", 8);
    m_hwAddr = AddEdit(group, "hwAddrEdit", 2);
    for (QLineEdit* edit : {m_addrFrom, m_addrTo, m_hwAddr})
        edit->setMaxLength(9);
    static_cast<CFocusEdit*>(m_addrFrom)->onLeave = [this] {
        LeaveHexEdit(m_addrFrom, [this](const std::string& t) { return m_model.EnterAddrFrom(t); });
    };
    static_cast<CFocusEdit*>(m_addrTo)->onLeave = [this] {
        LeaveHexEdit(m_addrTo, [this](const std::string& t) { return m_model.EnterAddrTo(t); });
    };
    static_cast<CFocusEdit*>(m_hwAddr)->onLeave = [this] {
        LeaveHexEdit(m_hwAddr, [this](const std::string& t) { return m_model.EnterHwAddr(t); });
    };
    auto* range = new QHBoxLayout;
    range->addWidget(m_addrFrom);
    range->addWidget(new QLabel("---", group));
    range->addWidget(m_addrTo);
    range->addWidget(new QLabel("h", group));
    range->addStretch(1);
    grid->addWidget(new QLabel("Addr Range:", group), 4, 0);
    grid->addLayout(range, 4, 1);
    m_hwRow = new QWidget(group);
    m_hwRow->setObjectName("hwAddrRow");
    auto* hw = new QHBoxLayout(m_hwRow);
    hw->setContentsMargins(0, 0, 0, 0);
    hw->addWidget(new QLabel("Hw Addr:", m_hwRow));
    hw->addWidget(m_hwAddr);
    hw->addWidget(new QLabel("h", m_hwRow));
    hw->addStretch(1);
    grid->addWidget(m_hwRow, 5, 0, 1, 2);
    return group;
}

QWidget* CProgSettingsWindow::MakeChecksumWidth() {
    auto* group = new QGroupBox("Checksum Width", this);
    group->setObjectName("checksumWidthGroup");
    m_asDevice = AddCheck(group, "As Device", "asDeviceCheck");
    m_width = AddCombo(group, "checksumWidthCombo", {});
    connect(m_asDevice, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_model.ChooseChecksumAsDevice(on);
        ShowSettings();
    });
    connect(m_width, &QComboBox::activated, this, [this](int i) {
        m_model.SetChecksumWidth(8 << i);
        ShowSettings();
    });
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_asDevice);
    row->addWidget(m_width);
    row->addStretch(1);
    return group;
}

QWidget* CProgSettingsWindow::MakeSourceControl() {
    auto* group = new QGroupBox("Source Control", this);
    group->setObjectName("sourceControlGroup");
    m_masters = AddCombo(group, "mastersCombo", {"1", "2", "4", "8"});
    m_split = AddCombo(group, "splitCombo", {"None", "Single", "Double"});
    m_source = AddCombo(group, "sourceCombo", {"ROM", "RAM"});
    const std::pair<QComboBox*, std::function<int(int)>> rows[] = {
        {m_masters, [this](int i) { return m_model.ChooseMasters(i); }},
        {m_split, [this](int i) { return m_model.ChooseSplit(i); }},
        {m_source, [this](int i) { return m_model.ChooseSource(i); }}};
    for (const auto& [combo, choose] : rows)
        connect(combo, &QComboBox::activated, this, [this, choose = choose](int i) {
            choose(i);
            ShowSettings();
        });
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Masters:", group), 0, 0);
    grid->addWidget(m_masters, 1, 0);
    grid->addWidget(new QLabel("Split:", group), 0, 1);
    grid->addWidget(m_split, 1, 1);
    grid->addWidget(new QLabel("Source:", group), 0, 2);
    grid->addWidget(m_source, 1, 2);
    return group;
}

QWidget* CProgSettingsWindow::MakeMasterChecksum() {
    auto* group = new QGroupBox("Master Checksum", this);
    group->setObjectName("masterChecksumGroup");
    m_monitor = AddCheck(group, "Monitor", "monitorCheck");
    m_autoSet = new QPushButton("Auto Set", group);
    m_autoSet->setObjectName("autoSetButton");
    m_autoSet->setAutoDefault(false);
    m_masterChecksum = AddEdit(group, "masterChecksumEdit", 8);
    m_masterChecksum->setMaxLength(9);
    connect(m_monitor, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_model.SetChecksumMonitor(on);
        ShowSettings();
    });
    connect(m_autoSet, &QPushButton::clicked, this, [this] {
        m_model.AutoSetMasterChecksum();
        ShowSettings();
    });
    connect(m_masterChecksum, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_model.EnterMasterChecksum(text.toUpper().toStdString()))
            return;
        MessageBeep(BeepKind::Asterisk);
        m_masterChecksum->setText(Q(Format("%08X", m_model.GetMasterChecksum())));
    });
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_monitor);
    row->addWidget(m_autoSet);
    row->addWidget(m_masterChecksum);
    row->addStretch(1);
    return group;
}

void CProgSettingsWindow::LeaveHexEdit(QLineEdit* edit,
                                       const std::function<bool(const std::string&)>& enter) {
    if (!enter(edit->text().toUpper().toStdString()))
        MessageBeep(BeepKind::Asterisk);
    ShowAddresses();
}

void CProgSettingsWindow::ShowAddresses() {
    const uint32_t unit = m_model.GetAddressUnit();
    const CDeviceTypeDlg* device = m_model.Device();
    const bool fuses = device && device->IsJedecOrPof();
    m_addrFrom->setText(fuses ? QString() : Q(Format("%08X", m_model.GetAddrFrom() / unit)));
    m_addrTo->setText(fuses ? QString() : Q(Format("%08X", m_model.GetAddrTo() / unit)));
    m_hwAddr->setText(fuses ? QString() : Q(Format("%02X", m_model.GetHwAddr() & 0xFF)));
}

void CProgSettingsWindow::ShowVoltages() {
    int32_t low = 0, high = 0;
    m_model.GetVerifyVolts(low, high);
    m_high->setText(Q(CProgSettingsDlg::VoltageText(high)));
    m_low->setText(Q(CProgSettingsDlg::VoltageText(low)));
    m_jtag->setText(Q(CProgSettingsDlg::VoltageText(m_model.GetJtagVcc())));
}

void CProgSettingsWindow::ShowSettings() {
    m_showing = true;
    const SettingsFamilyRules& rules = m_model.Rules();
    const bool ramBuffer = m_model.HasRamBuffer();
    const CDeviceTypeDlg* device = m_model.Device();
    const bool typed = device && device->IsTypeSet();
    const bool jtag = typed && device->UsesJtagVoltage();

    m_blank->setChecked(m_model.GetBlankCheck() != 0);
    m_verify->setChecked(m_model.GetVerify() != 0);
    m_id->setChecked(m_model.GetIdCheck() & 1);
    m_mount->setChecked(m_model.GetMountCheck() != 0);
    m_reverse->setChecked(m_model.GetReverseCheck() & 1);
    m_blank->setEnabled(typed);
    m_mount->setEnabled(typed);
    m_id->setEnabled(typed && (m_model.GetIdCheck() & 2));
    m_reverse->setEnabled(typed && (rules.reverseAlwaysOffered || (m_model.GetReverseCheck() & 2)));
    ShowVoltages();
    // A JTAG device in the JTAG socket takes that socket's voltage instead.
    const bool verifyVolts = typed && !(rules.jtagSocket && jtag);
    m_high->setEnabled(verifyVolts);
    m_low->setEnabled(verifyVolts);
    for (QPushButton* preset : m_presets)
        preset->setEnabled(verifyVolts);
    m_jtag->setEnabled(rules.jtagSocket && jtag);

    m_blankValue->setCurrentIndex(m_model.GetBlankValueSetting());
    m_blankValue->setEnabled(typed);
    m_bufferClear->setCurrentIndex(m_model.GetBufferClearSetting());
    m_bufferClear->setEnabled(typed && ramBuffer);
    m_accessTime->setCurrentIndex(CProgSettingsDlg::AccessTimeIndex(m_model.GetAccessTime()));
    m_accessTime->setEnabled(typed);
    m_powerDelay->setText(QString::number(m_model.GetPowerDelay()));
    m_powerRow->setVisible(rules.powerAndAddress);
    m_powerDelay->setEnabled(typed);
    m_powerSpin->setEnabled(typed);
    ShowAddresses();
    m_addrFrom->setEnabled(typed && m_model.AllowsAddressRange());
    m_addrTo->setEnabled(typed && m_model.AllowsAddressRange());
    m_hwRow->setVisible(rules.powerAndAddress);
    m_hwAddr->setEnabled(typed);

    // The device's data width offers the checksum widths.
    const int widest = m_model.WidestChecksum();
    m_width->clear();
    m_width->addItem("8 bits");
    if (widest >= 16)
        m_width->addItem("16 bits");
    if (widest == 32)
        m_width->addItem("32 bits");
    const int width = m_model.GetChecksumWidth();
    m_width->setCurrentIndex(width == 32 ? 2 : width == 16 ? 1 : 0);
    m_asDevice->setChecked(m_model.GetChecksumWidthMode() == 0);
    m_asDevice->setEnabled(rules.sent);
    m_width->setVisible(rules.sent);
    m_width->setEnabled(rules.sent && m_model.GetChecksumWidthMode() != 0);

    const int split = m_model.GetMasterSplit();
    m_masters->setCurrentIndex(CProgSettingsDlg::MastersIndex(split));
    m_split->setCurrentIndex(CProgSettingsDlg::SplitIndex(split));
    m_source->setCurrentIndex(split == 0 ? 0 : 1);
    const int model = m_model.GetModel();
    const bool splits =
        ramBuffer && typed && (model == MODEL_HALCYON20 || model == MODEL_HALCYON40);
    m_masters->setEnabled(splits);
    m_split->setEnabled(splits);
    m_source->setEnabled(ramBuffer && typed && model == MODEL_HALCYON20);

    const bool monitor = ramBuffer && typed && m_model.IsMonitorAllowed();
    m_monitor->setChecked(m_model.GetChecksumMonitor() == 1);
    m_monitor->setEnabled(monitor);
    m_autoSet->setEnabled(monitor);
    m_masterChecksum->setText(Q(Format("%08X", m_model.GetMasterChecksum())));
    m_masterChecksum->setEnabled(monitor && m_model.GetChecksumMonitor() == 1);
    m_showing = false;
}

void CProgSettingsWindow::accept() {
    // The voltages typed are kept, not sent.
    int32_t low = 0, high = 0;
    m_model.GetVerifyVolts(low, high);
    int32_t value = 0;
    if (CProgSettingsDlg::ParseVoltage(m_high->text().toStdString(), value))
        high = value;
    if (CProgSettingsDlg::ParseVoltage(m_low->text().toStdString(), value))
        low = value;
    m_model.KeepVerifyVolts(low, high);
    QDialog::accept();
}

void RunProgrammerSettingsWindow(CProgSettingsDlg& model) {
    CProgSettingsWindow window(model, QApplication::activeWindow());
    window.exec();
}
