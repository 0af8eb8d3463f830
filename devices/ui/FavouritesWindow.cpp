/*
 * Shows the model's favourite slots as a list and passes the user's row choice and button presses
 * on to it. The model holds the current slot and decides which actions are possible, while the
 * window keeps only widgets. A row change goes to the model first and then to the buttons; saving
 * or deleting rebuilds the whole list. Saving first runs a small second dialog, which does nothing
 * but edit the proposed name.
 */
#include "devices/ui/FavouritesWindow.h"

#include "devices/FavouritesDlg.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CFavouritesWindow::CFavouritesWindow(CFavouritesDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("favourites");
    setWindowTitle("Favourite Type Selections");

    m_slots = new QListWidget(this);
    m_slots->setObjectName("favouriteSlots");
    m_slots->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_slots, &QListWidget::currentRowChanged, this, [this](int row) {
        m_model.SetSlot(row);
        UpdateButtons();
    });
    // The button's enabled state does not cover a double click, so the model is asked here before
    // the dialog is accepted.
    connect(m_slots, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_model.CanSelect())
            Select();
    });

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default, so Return would press whichever one has the
        // focus. With that off, Return in the list goes to Select.
        b->setAutoDefault(false);
        return b;
    };
    m_save = button("Save &Favourite", "saveFavourite");
    m_delete = button("&Delete Favourite", "deleteFavourite");
    m_select = button("&Select", "selectFavourite");
    m_select->setDefault(true);
    QPushButton* exit = button("&Exit Without Select", "exitWithoutSelect");
    connect(m_save, &QPushButton::clicked, this, &CFavouritesWindow::Save);
    connect(m_delete, &QPushButton::clicked, this, &CFavouritesWindow::Delete);
    connect(m_select, &QPushButton::clicked, this, &CFavouritesWindow::Select);
    connect(exit, &QPushButton::clicked, this, &CFavouritesWindow::reject);

    auto* help = new QLabel(QString::fromStdString(LoadString(CFavouritesDlg::kHelpText)), this);
    help->setObjectName("favouritesHelp");
    help->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_save, m_delete, m_select, exit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_slots, 1);
    top->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top, 1);
    page->addWidget(help);
    // Ten rows without scrolling.
    m_slots->setMinimumHeight(m_slots->fontMetrics().height() * 10 + 24);
    m_slots->setMinimumWidth(m_slots->fontMetrics().averageCharWidth() * 36);

    FillList();
}

void CFavouritesWindow::FillList() {
    const int slot = m_model.GetSlot();
    // Clearing the list changes the current row, and the connected handler would pass that to
    // SetSlot and overwrite the user's slot. Hence the slot is read beforehand, signals stay
    // blocked until it is current again, and the buttons are updated by hand.
    m_slots->blockSignals(true);
    m_slots->clear();
    for (const std::string& row : m_model.Rows())
        m_slots->addItem(QString::fromStdString(row));
    m_slots->setCurrentRow(slot);
    m_slots->blockSignals(false);
    UpdateButtons();
}

void CFavouritesWindow::UpdateButtons() {
    m_save->setEnabled(m_model.CanSave());
    m_delete->setEnabled(m_model.CanDelete());
    m_select->setEnabled(m_model.CanSelect());
}

// Cancelling the name dialog leaves the model untouched; the refill then just shows the same rows.
void CFavouritesWindow::Save() {
    CSaveFavouriteWindow name(QString::fromStdString(CFavouritesDlg::ProposedName()), this);
    if (name.exec() == QDialog::Accepted)
        m_model.Save(name.Name().toStdString());
    FillList();
}

void CFavouritesWindow::Delete() {
    m_model.Delete();
    FillList();
}

// Makes no check of its own: callers ensure CanSelect holds. The model acts before accept() ends
// the dialog.
void CFavouritesWindow::Select() {
    m_model.Select();
    accept();
}

CSaveFavouriteWindow::CSaveFavouriteWindow(const QString& proposed, QWidget* parent)
    : QDialog(parent) {
    setObjectName("saveFavourite");
    setWindowTitle("Save Favourite");
    m_name = new QLineEdit(proposed, this);
    m_name->setObjectName("favouriteName");
    // Typing at once replaces the proposal.
    m_name->selectAll();
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * 36);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    auto* label = new QLabel("Favourite Setting &Name (Edit if required)", this);
    label->setBuddy(m_name);
    page->addWidget(label);
    page->addWidget(m_name);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

QString CSaveFavouriteWindow::Name() const { return m_name->text(); }
