/*
 * Lists the object formats with their background colours and lets the user change the colour of
 * the selected one. The model owns both the selection and the colours: a row change is passed to
 * Select, and SelectColour then reads, stores and repaints the colour of that selection. Colours
 * cross between the model's packed 32-bit value and QColor through the two static converters.
 */
#include "buffer/ui/FileColoursWindow.h"

#include "buffer/ColourRef.h"
#include "buffer/FileColoursDlg.h"
#include "buffer/ui/ColourListBox.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QColor CFileColoursWindow::ToQColor(uint32_t colour) {
    return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
}

// Only red, green and blue are carried over, so any alpha in the QColor is dropped.
uint32_t CFileColoursWindow::FromQColor(const QColor& colour) {
    return ColourRef(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                     static_cast<uint8_t>(colour.blue()));
}

CFileColoursWindow::CFileColoursWindow(CFileColoursDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("fileBackgroundColours");
    setWindowTitle("File Background Colours");

    m_list = new CColourListBox(this);
    m_list->setObjectName("formatList");
    const auto formats = CFileColoursDlg::Formats();
    // The row number is the key shared by the format list, RowName, RowColour and the model's
    // selection, so rows have to be added in this order.
    for (size_t row = 0; row < formats.size(); ++row) {
        const int r = static_cast<int>(row);
        m_list->AddRow(QString::fromStdString(CFileColoursDlg::RowName(r)), formats[row],
                       ToQColor(CFileColoursDlg::RowColour(r)));
    }
    // Done before currentRowChanged is connected, so showing the stored selection does not send it
    // back to the model.
    m_list->setCurrentRow(m_model.GetSelection());
    // The list is made exactly high enough for all its rows and needs no scrolling: ten rows of 18
    // pixels with a frame of 1 give 10 * 18 + 2 = 182. The first row's height stands for all of
    // them.
    const int rowHeight = m_list->sizeHintForRow(0);
    m_list->setFixedHeight(rowHeight * static_cast<int>(formats.size()) + 2 * m_list->frameWidth());
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                            m_list->fontMetrics().averageCharWidth() * 4);
    auto* label = new QLabel("&Format:", this);
    label->setBuddy(m_list);

    auto* text = DialogParts::Note(QString::fromStdString(CFileColoursDlg::Text()), this);
    text->setObjectName("colourText");
    text->setFixedWidth(text->fontMetrics().averageCharWidth() * 28);
    auto* select = new QPushButton("&Select Colour", this);
    select->setObjectName("selectColour");
    select->setAutoDefault(false);
    QDialogButtonBox* buttons = DialogParts::OkButtons(this, false);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(label);
    listColumn->addWidget(m_list);
    auto* side = new QVBoxLayout;
    side->addWidget(DialogParts::Picture(ID_SETTINGS_COLOURS, this), 0, Qt::AlignLeft);
    side->addWidget(text);
    side->addWidget(select, 0, Qt::AlignLeft);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(listColumn);
    top->addLayout(side);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(buttons);
    // The window takes the size its layout asks for and cannot be resized by the user.
    page->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when no row is current; the model keeps its last selection then.
        if (row >= 0)
            m_model.Select(row);
    });
    connect(select, &QPushButton::clicked, this, &CFileColoursWindow::SelectColour);
}

void CFileColoursWindow::SelectColour() {
    QColorDialog chooser(ToQColor(m_model.GetCurrentColour()), this);
    chooser.setObjectName("colourChooser");
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling the chooser leaves both the model and the list as they were.
    if (chooser.exec() != QDialog::Accepted)
        return;
    m_model.StoreColour(FromQColor(chooser.currentColor()));
    // The colour is read back from the model instead of the chooser, so the row shows what the
    // model now holds.
    m_list->SetRowColour(m_model.GetSelection(), ToQColor(m_model.GetCurrentColour()));
}
