/*
 * Puts address and data boxes, stepping and writing buttons and a status line over a
 * CManualProgDlg. Each action goes to the model first, and what the window shows is read back from
 * the model by Refresh. The model can also ask for a refresh through onChanged, which is set while
 * the window lives. The window ends through Done, which calls OnOK, or through reject, which calls
 * OnClose.
 */
#include "controllers/ui/ManualProgWindow.h"

#include "controllers/ManualProgDlg.h"
#include "ui/ModelLineEdit.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CManualProgWindow::CManualProgWindow(CManualProgDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("manualProgramming");
    setWindowTitle("Manual Programming");

    auto* help = new QLabel(QString::fromStdString(m_model.GetHelpText()), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(fixed);
    // The boxes keep what is typed; the model's changes never write into the box being typed
    // into, which would move the digits under the user's fingers.
    m_address = new CModelLineEdit([this] { return m_model.GetAddressText(); },
                                   [this](const std::string& text) {
                                       m_model.OnChangeAddress(text);
                                       Refresh();
                                   },
                                   this);
    m_address->setObjectName("addressEdit");
    m_address->setFont(fixed);
    m_address->setMaxLength(8);
    m_address->setFixedWidth(metrics.horizontalAdvance("00000000") +
                             4 * metrics.averageCharWidth());
    // Typing here only stores the text in the model; no Refresh follows, unlike in the address
    // box, whose changes bring the data and status up to date as well.
    m_data =
        new CModelLineEdit([this] { return m_model.GetDataText(); },
                           [this](const std::string& text) { m_model.SetDataText(text); }, this);
    m_data->setObjectName("dataEdit");
    m_data->setFont(fixed);
    m_data->setMaxLength(8);
    m_data->setFixedWidth(m_address->width());
    // Qt sends editingFinished on Enter or when the box loses focus, so the model learns that the
    // address is complete, not merely changed.
    connect(m_address, &QLineEdit::editingFinished, this, [this] {
        m_model.OnAddressEditFinished();
        Refresh();
    });

    m_up = MakeButton("Up", "upButton");
    m_down = MakeButton("Down", "downButton");
    m_prog = MakeButton("Prog", "progButton");
    m_reset = MakeButton("Reset", "resetButton");
    auto* done = MakeButton("Done", "doneButton");
    // Enter writes the value typed; Done is a button of its own.
    m_prog->setDefault(true);
    connect(m_up, &QPushButton::clicked, this, [this] {
        m_model.OnUp();
        Refresh();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        m_model.OnDown();
        Refresh();
    });
    connect(m_prog, &QPushButton::clicked, this, [this] {
        m_model.OnProg();
        Refresh();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_model.OnReset();
        Refresh();
    });
    connect(done, &QPushButton::clicked, this, [this] {
        m_model.OnOK();
        accept();
    });

    m_status = new QLabel(this);
    m_status->setObjectName("statusText");
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont big = font();
    big.setPointSizeF(15); // a fifth of an inch
    big.setWeight(QFont::Medium);
    m_status->setFont(big);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    m_status->setPalette(palette);
    // A label leaves its background unpainted by default; without this the Window colour set above
    // would not show.
    m_status->setAutoFillBackground(true);
    m_status->setFrameShape(QFrame::StyledPanel);
    // Keeps the line's height when the status text is empty, so the controls below stay put.
    m_status->setMinimumHeight(QFontMetrics(big).height() + 8);

    auto* fields = new QGridLayout;
    auto* addressLabel = new QLabel("&Address:", this);
    addressLabel->setBuddy(m_address);
    auto* dataLabel = new QLabel("D&ata:", this);
    dataLabel->setBuddy(m_data);
    fields->addWidget(addressLabel, 0, 0);
    fields->addWidget(m_address, 0, 1);
    fields->addWidget(new QLabel("h", this), 0, 2);
    fields->addWidget(m_up, 0, 3);
    fields->addWidget(m_down, 0, 4);
    fields->addWidget(dataLabel, 1, 0);
    fields->addWidget(m_data, 1, 1);
    fields->addWidget(new QLabel("h", this), 1, 2);
    fields->addWidget(m_prog, 1, 3, 1, 2);
    fields->setColumnStretch(5, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_reset);
    bottom->addStretch(1);
    bottom->addWidget(done);

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addLayout(fields);
    page->addWidget(m_status);
    page->addLayout(bottom);
    // The window follows its layout's size hint and can't be resized by hand, so it adapts when
    // Reset appears or goes.
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(fields->sizeHint().width() + 4 * metrics.averageCharWidth());

    // Set after all the widgets exist, since Refresh uses them without a null check.
    m_model.onChanged = [this] { Refresh(); };
    Refresh();
}

// The callback captures this window, and the model is only borrowed; left set, a later change
// would call into a destroyed window.
CManualProgWindow::~CManualProgWindow() { m_model.onChanged = nullptr; }

// Buttons in a dialog are autoDefault unless told otherwise, and a focused one would then take
// Enter; switched off, Enter stays with Prog.
QPushButton* CManualProgWindow::MakeButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void CManualProgWindow::Refresh() {
    m_address->Refresh();
    m_data->Refresh();
    m_status->setText(QString::fromStdString(m_model.GetStatusText()));
    // One flag covers writing and stepping alike. While it is false Enter writes nothing either,
    // because a disabled default button isn't pressed.
    const bool steps = m_model.AreStepsEnabled();
    m_prog->setEnabled(steps);
    m_up->setEnabled(steps);
    m_down->setEnabled(steps);
    m_reset->setVisible(m_model.IsResetShown());
    // The status line is painted now: the model may go on working before the next event.
    m_status->repaint();
    m_data->repaint();
}

// Escape and the close box both arrive here; the model is told before the dialog closes.
void CManualProgWindow::reject() {
    m_model.OnClose();
    QDialog::reject();
}
