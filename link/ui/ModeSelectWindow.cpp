/*
 * Lays out the port radios, the check boxes and the action buttons from the model's state, which
 * is read once during construction. Later changes flow the other way: each connected signal passes
 * the user's edit to the model at once. Connect, Demo and Off Line end through Press() with an
 * accepted result, while ABORT and reject() inform the model and end with a rejected one. The two
 * group makers fill m_radios, so they have to run before the constructor uses that array.
 */
#include "link/ui/ModeSelectWindow.h"

#include "link/ModeSelectDlg.h"
#include "platform/ShellState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* MakeButton(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, so Enter would go to the focused one or its
    // neighbour. With this off, only a button given setDefault() takes Enter.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeText(const std::string& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    // Wrapping lets the layout make the label narrower than its longest line, which is why the
    // constructor sets a minimum width for the modes text.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

CModeSelectWindow::CModeSelectWindow(CModeSelectDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("modeSelection");
    setWindowTitle("Mode Selection");

    auto* ports = new QHBoxLayout;
    ports->addWidget(MakeParallelGroup(), 3);
    ports->addWidget(MakeUsbGroup(), 2);

    // Radio buttons exclude each other by themselves only under the same parent. The parallel and
    // USB radios sit in two group boxes, so this group is what keeps a single one checked.
    auto* radios = new QButtonGroup(this);
    // The id is the index in m_radios, and idClicked hands the same number to CheckRadio(); the
    // array order and the model's radio numbers must therefore agree.
    for (int r = 0; r < 4; ++r)
        radios->addButton(m_radios[r], r);
    // RADIO_NONE stands for no choice and must not be used as an index; the window then opens with
    // no radio checked.
    if (m_model.GetCheckedRadio() != CModeSelectDlg::RADIO_NONE)
        m_radios[m_model.GetCheckedRadio()]->setChecked(true);
    connect(radios, &QButtonGroup::idClicked, this, [this](int id) { m_model.CheckRadio(id); });

    auto* printer = new QCheckBox("Printer Available at same time?", this);
    printer->setObjectName("printerCheck");
    // Set before the signal is connected, so showing the model's state does not write it back as
    // an edit. The force box below keeps the same order.
    printer->setChecked(m_model.IsPrinterChecked());
    connect(printer, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPrinterChecked(on); });
    auto* force = new QCheckBox("Force Use of Port (Read F1 Help first)?", this);
    force->setObjectName("forceCheck");
    force->setChecked(m_model.IsForceChecked());
    force->setVisible(m_model.IsParallelShown());
    connect(force, &QCheckBox::toggled, this, [this](bool on) { m_model.SetForceChecked(on); });

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* connectButton = MakeButton("&Connect to Programmer", "connectButton", this);
    connectButton->setEnabled(m_model.IsConnectEnabled());
    // Enter presses Connect only when it can be used; otherwise no button is the default.
    connectButton->setDefault(m_model.IsConnectEnabled());
    auto* demo = MakeButton("&Demo", "demoButton", this);
    auto* offLine = MakeButton("&Off Line", "offLineButton", this);
    auto* abort = MakeButton("&ABORT", "abortButton", this);
    connect(connectButton, &QPushButton::clicked, this, [this] { Press(CONNECTION_ONLINE); });
    connect(demo, &QPushButton::clicked, this, [this] { Press(CONNECTION_DEMO); });
    connect(offLine, &QPushButton::clicked, this, [this] { Press(CONNECTION_OFFLINE); });
    connect(abort, &QPushButton::clicked, this, [this] {
        m_model.Abort();
        // The base class is called directly: going through the override would send the model
        // Cancel() on top of Abort().
        QDialog::reject();
    });

    // Each text beside the buttons it explains.
    auto* modeButtons = new QVBoxLayout;
    modeButtons->addWidget(demo);
    modeButtons->addWidget(offLine);
    modeButtons->addWidget(abort);
    auto* actions = new QGridLayout;
    actions->setColumnStretch(0, 1);
    actions->setHorizontalSpacing(16);
    actions->setVerticalSpacing(12);
    actions->addWidget(MakeText(m_model.GetHintText(), "hintText", this), 0, 0);
    actions->addWidget(connectButton, 0, 1);
    auto* modesText = MakeText(m_model.GetModesText(), "modesText", this);
    // Each of the modes keeps its line.
    int widest = 0;
    for (const QString& line : modesText->text().split('\n'))
        widest = std::max(widest, modesText->fontMetrics().horizontalAdvance(line));
    // The widest line sets the minimum, with two pixels to spare: lines of 180 and 240 pixels give
    // 242, so neither wraps.
    modesText->setMinimumWidth(widest + 2);
    actions->addWidget(modesText, 1, 0);
    actions->addLayout(modeButtons, 1, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(ports);
    page->addWidget(printer);
    page->addWidget(force);
    page->addWidget(rule);
    page->addLayout(actions);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

// Makes one row per port and stores its radio in m_radios. The model counts ports from 0 and the
// labels from 1, so n = 0 becomes "LPT1:". The radios are created even when they are to stay
// hidden, because the constructor adds every slot to the button group.
QWidget* CModeSelectWindow::MakeParallelGroup() {
    auto* group = new QGroupBox("Parallel port", this);
    group->setObjectName("parallelGroup");
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(2, 1);
    const QString widest = "0000";
    for (int n = 0; n < CModeSelectDlg::kLptCount; ++n) {
        auto* radio = new QRadioButton(QString("LPT%1:").arg(n + 1), group);
        radio->setObjectName(QString("lpt%1Radio").arg(n + 1));
        radio->setEnabled(m_model.IsRadioEnabled(n));
        radio->setVisible(m_model.IsParallelShown());
        m_radios[n] = radio;
        auto* address = new QLineEdit(QString::fromStdString(m_model.GetAddressText(n)), group);
        address->setObjectName(QString("lpt%1Address").arg(n + 1));
        address->setReadOnly(true);
        address->setFocusPolicy(Qt::NoFocus);
        address->setEnabled(m_model.IsAddressEnabled(n));
        address->setVisible(m_model.AreAddressesShown());
        // Room for four digits, two average characters and 8 pixels of frame: if both widths are 7
        // pixels, that is 28 + 14 + 8 = 50.
        address->setFixedWidth(address->fontMetrics().horizontalAdvance(widest) +
                               2 * address->fontMetrics().averageCharWidth() + 8);
        grid->addWidget(radio, n, 0);
        grid->addWidget(address, n, 1);
    }
    auto* notAvailable = new QLabel("Not Available", group);
    notAvailable->setObjectName("notAvailableText");
    notAvailable->setAlignment(Qt::AlignCenter);
    notAvailable->setEnabled(false);
    notAvailable->setVisible(!m_model.IsParallelShown());
    // Shares row 0 with the first port's radio, but IsParallelShown() shows only one of the two.
    // Spanning all three columns centres it in the group.
    grid->addWidget(notAvailable, 0, 0, 1, 3);
    return group;
}

QWidget* CModeSelectWindow::MakeUsbGroup() {
    auto* group = new QGroupBox("USB port", this);
    group->setObjectName("usbGroup");
    auto* column = new QVBoxLayout(group);
    auto* radio = new QRadioButton("USB", group);
    radio->setObjectName("usbRadio");
    radio->setEnabled(m_model.IsRadioEnabled(CModeSelectDlg::RADIO_USB));
    m_radios[CModeSelectDlg::RADIO_USB] = radio;
    column->addWidget(radio);
    column->addStretch(1);
    return group;
}

// The model gets the mode before the dialog ends, so the choice is already made when exec()
// returns to the caller.
void CModeSelectWindow::Press(int mode) {
    m_model.Choose(mode);
    accept();
}

// QDialog brings both Escape and the window's close button here, so the model hears of either
// before exec() ends.
void CModeSelectWindow::reject() {
    m_model.Cancel();
    QDialog::reject();
}
