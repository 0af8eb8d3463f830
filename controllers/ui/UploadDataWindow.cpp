/*
 * Builds the dialog from the model and passes the user's choices back to it. The handlers of the
 * two groups follow one path: call the model, then Sync(), which reads the model again and updates
 * the address controls. What counts is therefore held in the model, and a change the model makes
 * or turns down shows up at once. The help text and the list of sockets are read once, while the
 * window is built. Sync() uses widgets that MakeAddressGroup() creates, so it must not run before
 * that.
 */
#include "controllers/ui/UploadDataWindow.h"

#include "controllers/UploadDataDlg.h"
#include "ui/ModelLineEdit.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSocketsPerRow = 8;
// Button id of the RAM buffer, in the same id space as the socket numbers, so it has to stay above
// the highest of them. It is also compared with GetSource() and must match the model's value.
constexpr int kSourceRam = 0x30;

// Names sockets 0 to 15: 0 gives A1, 7 gives A8, 8 gives B1 and 15 gives B8.
QString SocketName(int socket) {
    return QString("%1%2").arg(socket < kSocketsPerRow ? 'A' : 'B').arg(socket % 8 + 1);
}

} // namespace

// The model is kept by reference and has to outlive the window.
CUploadDataWindow::CUploadDataWindow(CUploadDataDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("uploadData");
    setWindowTitle("Upload Data");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    // Goes to the override of accept(), so the OK button cannot close the window without the
    // model's OnOK().
    connect(buttons, &QDialogButtonBox::accepted, this, &CUploadDataWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUploadDataWindow::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(MakeSourceGroup());
    groups->addWidget(MakeAddressGroup(), 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(groups);
    page->addWidget(help);
    page->addWidget(buttons);
    // The window follows the size its contents ask for, and the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);
    // The help text as wide as the groups above it.
    help->setMinimumWidth(groups->sizeHint().width());
    // The address controls are built without their checked and enabled states; this first call
    // fills those in.
    Sync();
}

QWidget* CUploadDataWindow::MakeSourceGroup() {
    auto* group = new QGroupBox("Upload from", this);
    group->setObjectName("sourceGroup");
    auto* grid = new QGridLayout(group);
    auto* sources = new QButtonGroup(this);
    auto* ram = new QRadioButton("RAM Buffer", group);
    ram->setObjectName("ramBufferRadio");
    ram->setChecked(m_model.GetSource() == kSourceRam);
    sources->addButton(ram, kSourceRam);
    grid->addWidget(ram, 0, 0, 1, kSocketsPerRow);
    // The sockets of the model in two rows, A1..A8 and B1..B8 below.
    for (int s = 0; s < m_model.GetSocketCount(); ++s) {
        auto* radio = new QRadioButton("Socket " + SocketName(s), group);
        radio->setObjectName("socketRadio" + SocketName(s));
        radio->setEnabled(m_model.IsSocketEnabled(s));
        sources->addButton(radio, s);
        grid->addWidget(radio, 1 + s / 4, s % 4);
    }
    // One handler serves the whole group, with the id telling the RAM buffer from a socket number.
    // The signal comes from clicks, not from setChecked().
    connect(sources, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == kSourceRam)
            m_model.OnRamBuffer();
        else
            m_model.OnSocket(id);
        Sync();
    });
    return group;
}

QWidget* CUploadDataWindow::MakeAddressGroup() {
    auto* group = new QGroupBox("Addresses", this);
    group->setObjectName("addressGroup");
    auto* column = new QVBoxLayout(group);

    auto* units = new QHBoxLayout;
    auto* bytes = new QRadioButton("Byte addresses", group);
    bytes->setObjectName("byteAddressesRadio");
    auto* words = new QRadioButton("Word addresses", group);
    words->setObjectName("wordAddressesRadio");
    // They only show the unit of the addresses.
    auto* unitGroup = new QButtonGroup(this);
    unitGroup->addButton(bytes);
    unitGroup->addButton(words);
    (m_model.GetUnit() == 2 ? words : bytes)->setChecked(true);
    bytes->setEnabled(false);
    words->setEnabled(false);
    units->addWidget(bytes);
    units->addWidget(words);
    units->addStretch(1);

    // A group of its own keeps this pair apart from the unit pair. All four buttons have the same
    // parent, and without groups Qt would allow just one of them to be checked.
    auto* extent = new QButtonGroup(this);
    m_onlyNeeded = new QRadioButton("Only addresses needed by current device", group);
    m_onlyNeeded->setObjectName("onlyNeededRadio");
    m_all = new QRadioButton("All addresses up to highest specified", group);
    m_all->setObjectName("allAddressesRadio");
    extent->addButton(m_onlyNeeded);
    extent->addButton(m_all);
    // Uses clicked rather than toggled: Sync() calls setChecked(), which would emit toggled and
    // send the model's own state back to it as a user's choice.
    connect(m_onlyNeeded, &QRadioButton::clicked, this, [this] {
        m_model.OnOnlyNeeded();
        Sync();
    });
    connect(m_all, &QRadioButton::clicked, this, [this] {
        m_model.OnAllAddresses();
        Sync();
    });

    auto* highest = new QHBoxLayout;
    auto* label = new QLabel("Highest address:", group);
    // The first callback supplies the model's text, the second passes edited text to the model and
    // then updates the window.
    m_highest = new CModelLineEdit([this] { return m_model.GetHighestText(); },
                                   [this](const std::string& text) {
                                       m_model.OnChangeHighest(text);
                                       Sync();
                                   },
                                   group);
    m_highest->setObjectName("highestEdit");
    m_highest->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_highest->setMaxLength(9);
    // One and a half times the width of eight digits. The font must be set before this, because
    // the metrics are those of the current font.
    m_highest->setFixedWidth(m_highest->fontMetrics().horizontalAdvance("00000000") * 3 / 2);
    label->setBuddy(m_highest);
    // Fires on Return or when the field loses focus, so the model can settle the text once typing
    // is over; Sync() then shows the outcome.
    connect(m_highest, &QLineEdit::editingFinished, this, [this] {
        m_model.OnHighestEditFinished();
        Sync();
    });
    highest->addWidget(label);
    highest->addWidget(m_highest);
    highest->addWidget(new QLabel("h", group));
    highest->addStretch(1);

    column->addLayout(units);
    column->addWidget(m_onlyNeeded);
    column->addWidget(m_all);
    column->addLayout(highest);
    column->addStretch(1);
    return group;
}

void CUploadDataWindow::Sync() {
    m_highest->Refresh();
    m_highest->setEnabled(m_model.IsAllAddresses());
    // The pair is exclusive, so the call that passes true makes the switch and unchecks the other
    // button. Qt ignores an attempt to uncheck the checked button of such a group, so the order of
    // these two calls does not matter.
    m_all->setChecked(m_model.IsAllAddresses());
    m_onlyNeeded->setChecked(!m_model.IsAllAddresses());
    m_onlyNeeded->setEnabled(m_model.IsOnlyNeededEnabled());
}

void CUploadDataWindow::accept() {
    if (m_model.OnOK())
        QDialog::accept();
}
