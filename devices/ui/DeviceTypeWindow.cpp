/*
 * Lets the user filter, scan and pick a device. Each change of a filter control goes into the
 * model's filters and then to Rescan, which starts a scan or asks the running one to start again.
 * The model reports back through OnScanStart, OnMatchAdded and OnScanEnd, and the list takes the
 * matches in batches. Filter changes and buttons can arrive while a scan is running, so closing
 * first asks the scan to stop and tries again later. The highlighted row leads through its match
 * to the database record that fills the details.
 */
#include "devices/ui/DeviceTypeWindow.h"

#include "devices/DeviceDatabase.h"
#include "devices/DeviceDetails.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTables.h"
#include "devices/TypeByCodeDlg.h"
#include "devices/ui/DeviceListModel.h"
#include "devices/ui/PackagePicture.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "ui/DialogParts.h"
#include "ui/WorkWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned IDS_SELECTION_HELP = 3536;
// Widths of the list's columns.
constexpr int kColumnWidths[] = {170, 55, 68, 110};
// While a scan runs the list takes its new rows this often.
constexpr int kTakeEveryMs = 100;
// OK and Cancel during a scan are repeated this much later.
constexpr int kDeferMs = 50;

// The object name is set on each label and the text can be selected with the mouse, for copying.
QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Each item carries its code as data, so the filters work with codes and not with row numbers.
void Fill(QComboBox* box, std::span<const int> codes, std::string (*name)(int)) {
    for (int code : codes)
        box->addItem(QString::fromStdString(name(code)), code);
}

// A code the box does not list falls back to the first row.
void Select(QComboBox* box, int code) {
    const int row = box->findData(code);
    box->setCurrentIndex(row < 0 ? 0 : row);
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CDeviceTypeWindow::CDeviceTypeWindow(CDeviceTypeDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("deviceTypeSelection");
    setWindowTitle("Device Type Selection");
    // Its scan of the database runs under it, started again by what is typed meanwhile.
    MarkWorkWindow(*this);
    m_list = new CDeviceListModel(m_model, this);

    auto* help = new QLabel(Text(LoadString(IDS_SELECTION_HELP)), this);
    help->setObjectName("selectionHelp");
    help->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addWidget(CreateFilters());
    auto* countRow = new QHBoxLayout;
    m_count = new QLabel("Searching", this);
    m_count->setObjectName("matchCount");
    // Room for the count of a whole database, so the row does not shift while it grows.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance("Searching"));
    m_searching = new QProgressBar(this);
    m_searching->setObjectName("searching");
    // A range of 0 to 0 makes Qt show a moving busy bar, as the scan gives no progress figure
    // here.
    m_searching->setRange(0, 0);
    m_searching->setTextVisible(false);
    m_searching->setMaximumHeight(m_count->sizeHint().height());
    m_searching->setFixedWidth(160);
    m_searching->setVisible(false);
    countRow->addWidget(new QLabel("Devices found:", this));
    countRow->addWidget(m_count);
    countRow->addSpacing(12);
    countRow->addWidget(m_searching);
    countRow->addStretch(1);
    left->addLayout(countRow);

    m_view = new QTreeView(this);
    m_view->setObjectName("deviceList");
    m_view->setModel(m_list);
    m_view->setRootIsDecorated(false);
    // Lets the view take one row's height for all rows instead of measuring each, which matters
    // with a long list.
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setStretchLastSection(true);
    for (int c = 0; c < CDeviceListModel::COLUMNS; ++c)
        m_view->setColumnWidth(c, kColumnWidths[c]);
    // The list is painted in the tooltip colours of the current palette.
    QPalette tips = m_view->palette();
    tips.setColor(QPalette::Base, tips.color(QPalette::ToolTipBase));
    tips.setColor(QPalette::Text, tips.color(QPalette::ToolTipText));
    m_view->setPalette(tips);
    m_view->setMinimumSize(450, 260);
    left->addWidget(m_view, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(CreateDetails());
    columns->addLayout(CreateButtons());
    columns->addWidget(CreateDiagnostics());

    auto* page = new QVBoxLayout(this);
    page->addWidget(help);
    page->addLayout(columns, 1);

    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CDeviceTypeWindow::ShowDetails);
    connect(m_view, &QTreeView::doubleClicked, this, &CDeviceTypeWindow::accept);
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &CDeviceTypeWindow::SortByColumn);

    // These calls touch controls from all the Create functions, including the note button and the
    // Private box, so they come after the whole window is built.
    FillFilterControls();
    ShowDiagnostics(m_model.GetDiagnosticsShown());
    ClearDetails();
    // Drops a stop request left in the model from before, so it can't end the first scan.
    m_model.ClearStop();
    // Typing goes to the name: the name, then Enter, selects a device.
    m_name->setFocus();
}

CDeviceTypeWindow::~CDeviceTypeWindow() = default;

QWidget* CDeviceTypeWindow::CreateFilters() {
    auto* group = new QGroupBox("Filter", this);
    m_manufacturer = new QComboBox(group);
    m_manufacturer->setObjectName("manufacturerFilter");
    Fill(m_manufacturer, ManufacturerTable(), ManufacturerLongName);
    m_category = new QComboBox(group);
    m_category->setObjectName("categoryFilter");
    Fill(m_category, CategoryTable(), CategoryName);
    m_package = new QComboBox(group);
    m_package->setObjectName("packageFilter");
    // Stands in for the first entry of the package table, which subspan(1) leaves out. Code 0 is
    // thus listed once, under this text.
    m_package->addItem("Any Package", 0);
    Fill(m_package, PackageTable().subspan(1), PackageName);
    // The signals are connected after the boxes are filled, because adding the first item already
    // changes the current index.
    for (QComboBox* box : {m_manufacturer, m_category, m_package}) {
        box->setMaxVisibleItems(20);
        connect(box, &QComboBox::currentIndexChanged, this, &CDeviceTypeWindow::FiltersChanged);
    }

    m_adapter = new QLineEdit(group);
    m_adapter->setObjectName("adapterFilter");
    m_adapter->setMaxLength(3);
    m_adapter->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), m_adapter));
    // Room for four digits plus 16 pixels, a little more than the three digits allowed.
    m_adapter->setFixedWidth(m_adapter->fontMetrics().horizontalAdvance("0000") + 16);
    connect(m_adapter, &QLineEdit::textChanged, this, &CDeviceTypeWindow::FiltersChanged);
    m_jtag = new QCheckBox("JTAG/ISP", group);
    m_jtag->setObjectName("jtagFilter");
    // clicked comes only from the user, so setChecked in FillFilterControls does not end up in
    // JtagClicked.
    connect(m_jtag, &QCheckBox::clicked, this, &CDeviceTypeWindow::JtagClicked);
    auto* adapterRow = new QHBoxLayout;
    adapterRow->addWidget(new QLabel("SK", group));
    adapterRow->addWidget(m_adapter);
    adapterRow->addSpacing(12);
    adapterRow->addWidget(m_jtag);
    adapterRow->addStretch(1);

    m_name = new QLineEdit(group);
    m_name->setObjectName("nameFilter");
    m_name->setMaxLength(static_cast<int>(CDeviceTypeDlg::kNameFilterLength));
    DialogParts::MakeUpperCase(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &CDeviceTypeWindow::FiltersChanged);
    auto* clear = new QPushButton("Clear Filter", group);
    clear->setObjectName("clearFilter");
    // Without this the button could become the one Enter presses while it has the focus; Enter is
    // meant for OK.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &CDeviceTypeWindow::ClearFilters);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(clear);

    auto* form = new QFormLayout(group);
    form->addRow("&Manufacturer:", m_manufacturer);
    form->addRow("Ca&tegory:", m_category);
    form->addRow("Pac&kage:", m_package);
    form->addRow("A&dapter:", adapterRow);
    form->addRow("&Name:", nameRow);
    // The form layout ties a label to its field by itself only when the field is a widget. These
    // two rows are layouts, so the shortcut keys need the buddy set by hand.
    qobject_cast<QLabel*>(form->labelForField(adapterRow))->setBuddy(m_adapter);
    qobject_cast<QLabel*>(form->labelForField(nameRow))->setBuddy(m_name);
    return group;
}

QWidget* CDeviceTypeWindow::CreateDetails() {
    auto* group = new QGroupBox("Device", this);
    group->setObjectName("details");
    DetailLabels& d = m_details;
    d.title = Value(group, "detailsTitle");
    QFont bold = d.title->font();
    bold.setBold(true);
    d.title->setFont(bold);
    d.category = Value(group, "detailsCategory");
    d.pins = Value(group, "detailsPins");
    // These two captions are kept as labels because ShowDetails changes their text with the
    // device.
    d.bottomLabel = new QLabel(group);
    d.bottom = Value(group, "detailsBottom");
    d.topLabel = new QLabel(group);
    d.top = Value(group, "detailsTop");
    d.fileFormat = Value(group, "detailsFileFormat");
    d.voltage = Value(group, "detailsVoltage");
    d.algorithm = Value(group, "detailsAlgorithm");
    d.specials = Value(group, "detailsSpecials");
    d.code = Value(group, "detailsCode");
    d.topLabel->setObjectName("detailsTopLabel");
    d.bottomLabel->setObjectName("detailsBottomLabel");
    m_picture = new CPackagePicture(group);
    m_picture->setObjectName("packagePicture");
    m_picture->setFixedSize(120, 120);

    auto* form = new QFormLayout;
    form->addRow("Category:", d.category);
    form->addRow("Pins:", d.pins);
    form->addRow(d.bottomLabel, d.bottom);
    form->addRow(d.topLabel, d.top);
    form->addRow("File Format:", d.fileFormat);
    form->addRow("Prog Volts:", d.voltage);
    form->addRow("Algorithm:", d.algorithm);
    form->addRow("Specials:", d.specials);
    form->addRow("KVX Code:", d.code);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(d.title);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addStretch(1);
    // Room for the longest texts the details show, so the window does not jump from one
    // device to the next.
    const QFontMetrics metrics = group->fontMetrics();
    // The widest category name or "Memory Mapped", whichever is longer, sets the least width of
    // the value column.
    int widest = metrics.horizontalAdvance("Memory Mapped");
    for (int code : CategoryTable())
        widest = std::max(widest, metrics.horizontalAdvance(Text(CategoryName(code))));
    const int labels = metrics.horizontalAdvance("Bottom Address:");
    form->setHorizontalSpacing(metrics.averageCharWidth() * 2);
    for (QLabel* value : {d.category, d.fileFormat, d.algorithm})
        value->setMinimumWidth(widest);
    // The caption column, the value column, the gap between them and 24 pixels for the margins.
    group->setMinimumWidth(labels + widest + form->horizontalSpacing() + 24);
    return group;
}

QWidget* CDeviceTypeWindow::CreateDiagnostics() {
    m_diagnostics = new QGroupBox("Diagnostics", this);
    m_diagnostics->setObjectName("diagnostics");
    m_private = new QCheckBox("Private", m_diagnostics);
    m_private->setObjectName("privateRecords");
    // The model must have the new setting before the scan starts, since Rescan passes only this
    // window to it.
    connect(m_private, &QCheckBox::clicked, this, [this](bool checked) {
        m_model.SetPrivate(checked);
        Rescan();
    });
    auto* form = new QFormLayout(m_diagnostics);
    form->addRow(m_private);
    // Nine captions, names and values share one index, and ShowDetails fills the values in the
    // same order. A new row has to be added in all of these places.
    const char* const labels[] = {"Special:", "Availability:", "Avail mask:", "Xil:",   "Ext:",
                                  "Note:",    "Flags1:",       "Flags2:",     "Flags3:"};
    const char* const names[] = {"diagSpecial", "diagAvailability", "diagMask",
                                 "diagLogic",   "diagExtension",    "diagNote",
                                 "diagFlags1",  "diagFlags2",       "diagFlags3"};
    for (int i = 0; i < 9; ++i) {
        m_diagnosticValues[i] = Value(m_diagnostics, names[i]);
        form->addRow(labels[i], m_diagnosticValues[i]);
    }
    // The mask belongs to the model and not to a device, so it is set once here and ShowDetails
    // skips index 2. It shows eight digits: 0x1F appears as 0000001F.
    m_diagnosticValues[2]->setText(Text(Format("%08X", m_model.GetModelMask())));
    return m_diagnostics;
}

QLayout* CDeviceTypeWindow::CreateButtons() {
    auto* buttons = new QVBoxLayout;
    // Buttons appear in the order of these calls. Auto default is off so that Enter keeps pressing
    // OK wherever the focus is, except that Space still works on a focused button.
    auto add = [&](const char* text, const char* name, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    const bool onLine = Shell().onLine;
    const int family = m_model.GetFamily();
    m_ok = add("OK", "okButton", &CDeviceTypeWindow::accept);
    m_ok->setDefault(true);
    add("Cancel", "cancelButton", &CDeviceTypeWindow::reject);
    buttons->addSpacing(12);
    m_code = add("&Code...", "codeButton", &CDeviceTypeWindow::Code);
    m_auto = add("&Auto...", "autoButton", &CDeviceTypeWindow::Auto);
    m_note = add("&View Device Note", "noteButton", &CDeviceTypeWindow::ViewNote);
    m_output = add("Output &List", "outputListButton", &CDeviceTypeWindow::OutputList);
    buttons->addStretch(1);
    // Selecting a device needs the program to be on line; the list can be searched and output
    // without it.
    m_ok->setEnabled(onLine);
    m_code->setEnabled(onLine);
    IDeviceTypeOwner* owner = m_model.GetOwner();
    const bool autoFamily = FamilyRow(family).autoType;
    const bool canAuto = owner && owner->CanAutoTypeSelect();
    // Three things must hold: on line, a family with automatic selection, and an owner that can do
    // it at present.
    m_auto->setEnabled(onLine && autoFamily && canAuto);
    // The hint is only for a family that has the feature while the owner can't offer it; off line
    // alone gives no hint.
    if (autoFamily && !canAuto)
        m_auto->setToolTip("Automatic type selection is not available in this version");
    m_note->setEnabled(false);
    return buttons;
}

// ---- Filters ---------------------------------------------------------------------------------

void CDeviceTypeWindow::FillFilterControls() {
    // Each setter below can fire a change signal. Without the guard, the first one would send
    // FiltersChanged to read the boxes not yet filled and overwrite the model's filters with their
    // old contents.
    m_guard = true;
    const CDeviceTypeDlg::Filters& f = m_model.GetFilters();
    Select(m_manufacturer, f.manufacturer);
    Select(m_category, f.category);
    Select(m_package, f.package);
    // Adapter 0 means no adapter filter and shows as an empty box; FiltersChanged turns empty text
    // back into 0.
    m_adapter->setText(f.adapter != 0 ? QString::number(f.adapter) : QString());
    m_jtag->setChecked(f.jtag != 0);
    m_adapter->setEnabled(f.jtag == 0);
    m_name->setText(Text(f.name));
    m_private->setChecked(m_model.GetPrivate());
    m_guard = false;
}

void CDeviceTypeWindow::FiltersChanged() {
    if (m_guard)
        return;
    // Starts from the model's filters because the JTAG setting is not read here; JtagClicked
    // stores it.
    CDeviceTypeDlg::Filters f = m_model.GetFilters();
    f.manufacturer = m_manufacturer->currentData().toInt();
    f.category = m_category->currentData().toInt();
    f.package = m_package->currentData().toInt();
    f.adapter = m_adapter->text().toInt();
    f.name = m_name->text().left(CDeviceTypeDlg::kNameFilterLength).toStdString();
    m_model.SetFilters(f);
    Rescan();
}

void CDeviceTypeWindow::JtagClicked(bool checked) {
    CDeviceTypeDlg::Filters f = m_model.GetFilters();
    f.jtag = checked ? 1 : 0;
    // Stored before the adapter box is cleared: the clearing runs FiltersChanged, which copies the
    // model's filters and would otherwise bring back the old JTAG setting.
    m_model.SetFilters(f);
    m_adapter->setEnabled(!checked);
    // One path or the other starts the scan, never both. With "570" in the box, clearing it sets
    // the adapter to 0 and rescans; with an empty box no change signal would come.
    if (checked && !m_adapter->text().isEmpty())
        m_adapter->clear(); // rescans through its change
    else
        Rescan();
}

void CDeviceTypeWindow::ClearFilters() {
    m_model.ClearFilters();
    // The guard keeps this refill from scanning, so the scan is started once at the end.
    FillFilterControls();
    m_name->setFocus();
    Rescan();
}

// ---- The scan --------------------------------------------------------------------------------

void CDeviceTypeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first scan starts as soon as the window is up.
    if (!m_sinceTaken.isValid()) {
        // Starting the timer also marks the first show as done, so showing the window again does
        // not scan again. The short delay lets the window appear first.
        m_sinceTaken.start();
        QTimer::singleShot(10, this, &CDeviceTypeWindow::Rescan);
    }
}

void CDeviceTypeWindow::Rescan() {
    // A late timer or signal must not start a scan once the window is closing.
    if (m_ending)
        return;
    // A second scan must not start inside the running one. The running scan is asked to begin
    // again, with the filters already stored in the model.
    if (m_model.IsScanning()) {
        m_model.RequestRestart();
        return;
    }
    // A stop asked by an OK that did not close the window must not cut the next scan short.
    m_model.ClearStop();
    if (!m_model.Scan(this)) {
        // No usable database: the program has been asked to close.
        QTimer::singleShot(kDeferMs, this, &CDeviceTypeWindow::reject);
    }
}

// Goes back to an empty list, so that no row refers to a match of the previous scan. The Output
// List button stays off until OnScanEnd, when the list is complete.
void CDeviceTypeWindow::OnScanStart() {
    m_searching->setVisible(true);
    m_output->setEnabled(false);
    m_list->Clear();
    ClearDetails();
    m_count->setText("0");
    m_sinceTaken.restart();
}

// Rows are taken at most about every 100 ms. A match that comes sooner waits for a later one or
// for OnScanEnd, which takes the rest.
void CDeviceTypeWindow::OnMatchAdded(size_t) {
    if (m_sinceTaken.elapsed() >= kTakeEveryMs)
        TakeMatches();
}

void CDeviceTypeWindow::TakeMatches() {
    m_list->TakeNewMatches();
    // Counts the rows listed, which can lag behind the matches found until the scan ends.
    m_count->setText(QString::number(m_list->rowCount()));
    m_sinceTaken.restart();
}

void CDeviceTypeWindow::OnScanEnd() {
    // Comes first: the last batch may hold the only rows, and row 0 must exist before it can be
    // made current.
    TakeMatches();
    // A row the user has already chosen during the scan stays current.
    if (m_list->rowCount() > 0 && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(m_list->index(0, 0));
    // Needed even when the current row has not changed, as then no signal comes to refresh the
    // details; with no rows it clears them.
    ShowDetails();
    m_searching->setVisible(false);
    m_output->setEnabled(true);
}

void CDeviceTypeWindow::SortByColumn(int column) {
    CWaitCursor wait;
    m_list->SortBy(column);
    // The sort moves the current index along with its device, so the same device stays highlighted
    // and only has to be scrolled into view.
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

// ---- Details ---------------------------------------------------------------------------------

int CDeviceTypeWindow::HighlightedMatch() const {
    // Goes through MatchOfRow because after a sort the row number no longer equals the match
    // index.
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_list->MatchOfRow(current.row()) : -1;
}

void CDeviceTypeWindow::ClearDetails() {
    for (QLabel* label :
         {m_details.title, m_details.category, m_details.pins, m_details.bottom, m_details.top,
          m_details.fileFormat, m_details.voltage, m_details.algorithm, m_details.specials,
          m_details.code, m_diagnosticValues[0]})
        label->clear();
    // Puts back the general captions, which the last device may have replaced.
    m_details.bottomLabel->setText("Bottom Address:");
    m_details.topLabel->setText("Top Address:");
    // Number 0 stands for no note, so the button goes off with it.
    m_noteNumber = 0;
    m_note->setEnabled(false);
    m_picture->SetPackage(0);
}

void CDeviceTypeWindow::ShowDetails() {
    const int match = HighlightedMatch();
    if (match < 0) {
        ClearDetails();
        return;
    }
    // The match holds only a record number; the full record is read from the database anew for
    // every row shown.
    CDeviceDatabase database;
    DeviceRecord record;
    const auto index =
        static_cast<uint32_t>(m_model.GetMatches()[static_cast<size_t>(match)].record);
    // A database that cannot be read now leaves the details as they were.
    if (!database.OpenQuiet() || !database.ReadRecord(index, record))
        return;
    const CDeviceDetails d = CDeviceDetails::FromRecord(record);
    DetailLabels& l = m_details;
    l.title->setText(Text(d.title));
    l.category->setText(Text(d.category));
    l.pins->setText(Text(d.pins));
    l.bottomLabel->setText(Text(d.bottomLabel));
    l.bottom->setText(Text(d.bottom));
    l.topLabel->setText(Text(d.topLabel));
    l.top->setText(Text(d.top));
    l.fileFormat->setText(Text(d.fileFormat));
    l.voltage->setText(Text(d.voltage));
    l.algorithm->setText(Text(d.algorithm));
    l.specials->setText(Text(d.specials));
    l.code->setText(Text(d.code));
    m_picture->SetPackage(d.package);
    m_noteNumber = d.noteNumber;
    m_note->setEnabled(m_noteNumber != 0);
    // Same order as the captions in CreateDiagnostics. The null holds the place of the mask, so
    // the later entries keep their index.
    const std::string* diagnostics[] = {&d.familyVariant, &d.availability,    nullptr,
                                        &d.logicNumber,   &d.extensionNumber, &d.note,
                                        &d.flags1,        &d.flags2,          &d.flags3};
    for (int i = 0; i < 9; ++i)
        if (diagnostics[i])
            m_diagnosticValues[i]->setText(Text(*diagnostics[i]));
}

// ---- Buttons ---------------------------------------------------------------------------------

void CDeviceTypeWindow::accept() {
    // The request comes before the test, so a running scan can see it and end. Until it has,
    // accept comes back every 50 ms, because the window must not close under a scan that still
    // reports to it.
    m_model.RequestStop();
    if (m_model.IsScanning()) {
        QTimer::singleShot(kDeferMs, this, &CDeviceTypeWindow::accept);
        return;
    }
    // Gets -1 when no row is highlighted. A refusal leaves the window open with its list, and the
    // next Rescan clears the stop request.
    if (!m_model.ConfirmSelection(HighlightedMatch()))
        return;
    // Set before the list is emptied, so nothing set off by that can start a scan. The selection
    // was read above, while the rows still existed.
    m_ending = true;
    m_list->Clear();
    QDialog::accept();
}

void CDeviceTypeWindow::reject() {
    // Cancelling waits for the scan just as accept does, but confirms nothing.
    m_model.RequestStop();
    if (m_model.IsScanning()) {
        QTimer::singleShot(kDeferMs, this, &CDeviceTypeWindow::reject);
        return;
    }
    CWaitCursor wait;
    m_ending = true;
    m_list->Clear();
    QDialog::reject();
}

void CDeviceTypeWindow::Code() {
    CTypeByCodeDlg dialog;
    dialog.SetDialogOwner(m_model.GetOwner());
    dialog.SetDialogFamily(m_model.GetFamily());
    // The code dialog has selected the device itself.
    if (dialog.DoModal() == IDOK)
        reject();
}

void CDeviceTypeWindow::Auto() {
    IDeviceTypeOwner* owner = m_model.GetOwner();
    // Only a result of 1 closes the window, again through reject so that the highlighted row does
    // not replace the recognised device.
    if (owner && owner->AutoTypeSelect() == 1)
        reject();
}

// Note help texts are numbered from 256: note 5 opens text 261. The button is enabled only for a
// note number other than 0.
void CDeviceTypeWindow::ViewNote() { ShowContextHelp(256u + m_noteNumber); }

void CDeviceTypeWindow::OutputList() {
    // Passes the rows in the order shown, sorted or not, and must come before the list is cleared.
    m_model.OutputList(m_list->Order());
    m_ending = true;
    m_list->Clear();
    // Calls the base class directly, so the window closes without confirming a selection.
    QDialog::accept();
}

// ---- Diagnostics -----------------------------------------------------------------------------

void CDeviceTypeWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The switch is a double click with the right button in the top left corner, with x and y at
    // most 5 in window coordinates. Other double clicks go on to QDialog.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton && at.x() <= 5 && at.y() <= 5) {
        ShowDiagnostics(!m_model.GetDiagnosticsShown());
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void CDeviceTypeWindow::ShowDiagnostics(bool shown) {
    // Kept in the model, from which the constructor reads it back for the next window.
    m_model.SetDiagnosticsShown(shown);
    m_diagnostics->setVisible(shown);
    // During construction the window is not visible yet and gets its size when it is shown; later
    // it has to grow or shrink with the group.
    if (isVisible())
        adjustSize();
}
