/*
 * Shows a model's choices as a dialog and writes each change straight back to it, so the window
 * keeps no copy of its own. The constructor first has the model prepare itself, then fills the
 * action list and the procedure boxes from it, and only then connects their signals. Play is
 * routed through accept, where the model has the last word on closing; Cancel goes to the dialog's
 * ordinary reject.
 */
#include "jtag/ui/PlayJamWindow.h"

#include "jtag/PlayJamDlg.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Boxes fill a column downwards before the next one starts: box 7 lands in row 2 (7 % 5) of column
// 1 (7 / 5).
constexpr int kBoxRows = 5;
} // namespace

CPlayJamWindow::CPlayJamWindow(CPlayJamDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("playJamFile");
    setWindowTitle("Play JAM File");
    // Must come before the widgets are built, since they read Actions, CanChooseAction and
    // IsTicked from the model.
    m_model.InitDialog();

    auto* explanation =
        new QLabel(QString::fromStdString(LoadString(CPlayJamDlg::kExplanation)), this);
    explanation->setObjectName("explanation");
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(explanation->fontMetrics().averageCharWidth() * 64);

    auto* action = new QComboBox(this);
    action->setObjectName("action");
    action->setEditable(true);
    // A typed name is used as the action but not added to the list.
    action->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : m_model.Actions())
        action->addItem(QString::fromStdString(name));
    action->setCurrentIndex(0);
    action->setEnabled(m_model.CanChooseAction());
    action->setMinimumContentsLength(24);
    // Connected after the list is filled, so the set-up does not call SetAction; from here on both
    // picked and typed text reach the model.
    connect(action, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_model.SetAction(text.toStdString()); });
    auto* actionLabel = new QLabel("&Action:", this);
    actionLabel->setBuddy(action);

    auto* procedures = new QGroupBox("Procedures:", this);
    procedures->setObjectName("procedures");
    auto* boxes = new QGridLayout(procedures);
    const auto& list = CPlayJamDlg::Procedures();
    for (size_t i = 0; i < list.size(); ++i) {
        auto* box = new QCheckBox(list[i].name, procedures);
        box->setObjectName(list[i].name);
        // Set before the connection below, so showing the model's tick does not write it back.
        box->setChecked(m_model.IsTicked(i));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { m_model.SetTicked(i, on); });
        const int n = static_cast<int>(i);
        boxes->addWidget(box, n % kBoxRows, n / kBoxRows);
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* play = buttons->addButton("Play", QDialogButtonBox::AcceptRole);
    play->setObjectName("playButton");
    play->setDefault(true);
    auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlayJamWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPlayJamWindow::reject);

    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(actionLabel);
    actionRow->addWidget(action, 1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(explanation);
    page->addSpacing(explanation->fontMetrics().height() / 2);
    page->addLayout(actionRow);
    page->addWidget(procedures);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

// When the model refuses, the dialog stays open with its entries as they are.
void CPlayJamWindow::accept() {
    if (m_model.Ok())
        QDialog::accept();
}
