/*
 * Shows the table of file extensions with the format each one stands for, and two lists for the
 * formats assumed in other cases. Changes go to the model as they are made, and the table is then
 * rebuilt from the model's rows instead of being patched. Table rows and model rows therefore
 * share one numbering, which Remove depends on.
 */
#include "buffer/ui/FileExtWindow.h"

#include "buffer/AddExtDlg.h"
#include "buffer/FileExtDlg.h"
#include "buffer/FormatLists.h"
#include "buffer/ui/AddExtWindow.h"
#include "buffer/ui/FileSettingsControls.h"
#include "ui/CommandTable.h"
#include "ui/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The current index is a position in the given formats, not a format code, and it is set before
// the caller connects the list.
QComboBox* FormatList(std::span<const int> formats, int current, const char* name,
                      QWidget* parent) {
    QComboBox* list = NewFormatList(formats, name, parent);
    list->setCurrentIndex(current);
    return list;
}

// Sets the minimum height of the extension table in the constructor; the table can grow with the
// window.
constexpr int kVisibleRows = 9;

} // namespace

CFileExtWindow::CFileExtWindow(CFileExtDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("fileExtensions");
    setWindowTitle("File Extensions");

    auto* heading = new QLabel("When opening file 'by extension':", this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("extensionList");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({".Ext", "Format to assume"});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    heading->setBuddy(m_list);
    const QFontMetrics metrics(m_list->font());
    // Column and table widths are measured from sample texts in the table's own font, so they
    // follow the user's font size.
    m_list->setColumnWidth(0, metrics.horizontalAdvance(".STAPL") + 4 * metrics.averageCharWidth());
    m_list->setMinimumWidth(metrics.horizontalAdvance(".STAPL  Intel 80286 Absolute Object") +
                            8 * metrics.averageCharWidth());
    // One row more than kVisibleRows is allowed for, each a quarter higher than the text. With a
    // font height of 16 that is 10 * 16 * 5 / 4 = 200 pixels below the header; multiplying before
    // dividing keeps the integer result from losing the quarter.
    m_list->setMinimumHeight(m_list->header()->sizeHint().height() +
                             (kVisibleRows + 1) * metrics.height() * 5 / 4);
    auto* add = new QPushButton("&Add", this);
    add->setObjectName("addButton");
    add->setAutoDefault(false);
    auto* remove = new QPushButton("&Remove", this);
    remove->setObjectName("removeButton");
    remove->setAutoDefault(false);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch(1);

    auto* otherLabel =
        new QLabel("Format to assume when opening files with &other extensions:", this);
    auto* other =
        FormatList(CFileExtDlg::OtherFormats(), m_model.GetOtherIndex(), "otherFormatList", this);
    otherLabel->setBuddy(other);
    auto* newLabel = new QLabel("Format to assume for files created by Read and &Upload:", this);
    auto* newFiles = FormatList(CFileExtDlg::NewFileFormats(), m_model.GetNewFilesIndex(),
                                "newFileFormatList", this);
    newLabel->setBuddy(newFiles);

    QDialogButtonBox* buttons = DialogParts::OkButtons(this, false);

    auto* controls = new QVBoxLayout;
    controls->addWidget(heading);
    controls->addWidget(m_list, 1);
    controls->addLayout(listButtons);
    controls->addSpacing(metrics.height() / 2);
    controls->addWidget(otherLabel);
    controls->addWidget(other, 0, Qt::AlignLeft);
    controls->addWidget(newLabel);
    controls->addWidget(newFiles, 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout;
    top->addWidget(DialogParts::Picture(ID_SETTINGS_EXTENSIONS, this));
    top->addLayout(controls, 1);
    auto* page = new QVBoxLayout(this);
    // The upper part takes all the extra height, which the stretch on the table passes on to its
    // rows.
    page->addLayout(top, 1);
    page->addWidget(buttons);

    FillList();
    connect(add, &QPushButton::clicked, this, &CFileExtWindow::AddExtension);
    // The position in the table is the model's row number. With no current item the index is -1,
    // and that value goes to Remove as it is.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_model.Remove(m_list->indexOfTopLevelItem(m_list->currentItem()));
        FillList();
    });
    // Unlike currentIndexChanged, activated is raised only by the user's choice, so code that sets
    // the index stores nothing.
    connect(other, &QComboBox::activated, this, [this](int index) { m_model.ChooseOther(index); });
    connect(newFiles, &QComboBox::activated, this,
            [this](int index) { m_model.ChooseNewFiles(index); });
}

// Items are added in the order of Rows and the table is not sorted, so an item's index is its
// model row. Sorting the view would break Remove.
void CFileExtWindow::FillList() {
    m_list->clear();
    for (const CFileExtDlg::Row& row : m_model.Rows())
        m_list->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(row.extension),
                                 QString::fromStdString(FormatLists::Name(row.format))}));
    // No row is left current after a refill, so a second click on Remove does not take the row
    // that moved up.
    m_list->setCurrentItem(nullptr);
}

// The small dialog works on its own model, which must outlive the window that refers to it, hence
// the order of the two locals. The result of exec is not needed, because both lists are refilled
// either way.
void CFileExtWindow::AddExtension() {
    CAddExtDlg add;
    CAddExtWindow window(add, this);
    window.exec();
    // The model's rows come first, since the window's FillList copies them into the table.
    m_model.FillList();
    FillList();
}
