/*
 * Shows a script run: the model holds the state, and this window paints it and passes the
 * operator's answers back. The first show starts a timer, whose Start calls the run and closes the
 * window when it returns. During the run the script works through the model, which reaches the
 * window by Refresh, to show the current state, and by RunPrompt, which waits for an answer in a
 * nested event loop. Everything happens inside the one call to the run, so the window must stay
 * alive until that call returns.
 */
#include "script/ui/JobReportWindow.h"

#include "platform/UiServices.h"
#include "script/ui/JobListBox.h"
#include "ui/DialogUnits.h"
#include "ui/WorkWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The template, in dialog units.
constexpr int kWidth = 368;
constexpr int kHeight = 199;
// The starting place only: ShowPrompt moves the button to the place the model gives. It equals the
// place of Yes, which is never shown together with OK.
constexpr DialogRect kOk{326, 76, 35, 14};
constexpr DialogRect kAbort{4, 182, 48, 14};
constexpr DialogRect kHeading{0, 0, 367, 34};
constexpr DialogRect kMessageArea{4, 75, 359, 95};
constexpr DialogRect kFailures{8, 135, 80, 35};
constexpr DialogRect kRequired{145, 135, 80, 35};
constexpr DialogRect kPasses{282, 135, 80, 35};
constexpr DialogRect kFileName{76, 184, 222, 9};
constexpr DialogRect kSettingsBox{4, 30, 359, 45};
constexpr DialogRect kYes{326, 76, 35, 14};
constexpr DialogRect kNo{326, 91, 35, 14};
constexpr DialogRect kEntry{281, 76, 40, 14};

// Refresh pairs these entries with the model's texts by index alone, so a change of order here
// needs the same change in its array, and the count must stay that of m_settingLines.
struct SettingLine {
    const char* name;
    DialogRect place;
};
// File format, byte select, polarity, file address, device, adapter, verify, VCC.
constexpr SettingLine kSettingLines[] = {
    {"formatLine", {8, 39, 113, 10}},    {"byteSelectLine", {129, 39, 92, 10}},
    {"polarityLine", {230, 39, 81, 10}}, {"fileAddressLine", {240, 50, 71, 10}},
    {"deviceLine", {7, 50, 153, 10}},    {"adapterLine", {166, 50, 69, 10}},
    {"verifyLine", {137, 61, 92, 10}},   {"vccLine", {262, 61, 49, 10}},
};

// The lamps with their labels, in the order the model numbers them.
struct LampPlace {
    const char* label;
    int y; // of the label; the lamp sits 2 units lower
};
// The index is what counts, not the height on the screen: ID is entry 3 yet stands topmost at 37.
// The lamp of Mnt, with its label at 44, is filled from 46 to 49.
constexpr LampPlace kLamps[] = {
    {"Mnt", 44}, {"Blk", 58}, {"Rev", 51}, {"ID", 37}, {"Ver", 65},
};
constexpr int kLampLabelX = 331;
constexpr int kLampX = 349;

// Applied to the dialog's own point size: a 10 point font becomes 8.5.
constexpr qreal kSettingTextScale = 0.85;

const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);

QFont FixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}

QFont PanelFont() {
    QFont font("Arial");
    font.setPointSizeF(18);
    font.setBold(true);
    return font;
}

// Translates a Qt key to the model's key codes. Letters come out as capitals whether or not Shift
// is held, since Qt gives one code for both; other keys give 0, which is still passed on so that
// the model can decide about it.
int KeyOf(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CJobReportDlg::KEY_ENTER;
    case Qt::Key_Escape: return CJobReportDlg::KEY_ESC;
    case Qt::Key_Up: return CJobReportDlg::KEY_UP;
    case Qt::Key_Down: return CJobReportDlg::KEY_DOWN;
    default: break;
    }
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return 'A' + (key.key() - Qt::Key_A);
    return 0;
}

} // namespace

CJobReportWindow::CJobReportWindow(CJobReportDlg& model, std::function<void()> run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model),
      m_run(std::move(run)) {
    setObjectName("jobReport");
    // The script runs under it: its Abort and its prompts are heard while the run waits.
    MarkWorkWindow(*this);
    setWindowTitle("Job Report");
    setModal(true);
    const CDialogUnits units(*this);
    setFixedSize(units.X(kWidth), units.Y(kHeight));

    m_settingsBox = new QGroupBox(this);
    m_settingsBox->setObjectName("settingsBox");
    Place(m_settingsBox, kSettingsBox);
    // These labels, like the others made here, stay empty until Refresh gives them text.
    for (size_t i = 0; i < m_settingLines.size(); ++i)
        m_settingLines[i] = MakeLine(kSettingLines[i].name, kSettingLines[i].place, true);
    for (size_t i = 0; i < m_lampLabels.size(); ++i) {
        m_lampLabels[i] = MakeLine("lampLabel", {kLampLabelX, kLamps[i].y, 16, 8}, false);
        m_lampLabels[i]->setText(kLamps[i].label);
    }
    m_fileName = MakeLine("fileNameLine", kFileName, false);
    m_fileName->setAlignment(Qt::AlignCenter);

    m_list = new CJobListBox(this);
    Place(m_list, kMessageArea);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { MenuRowChanged(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // When the model refuses the double click, the list goes back to the line the model holds
        // as selected.
        if (!m_model.OnMenuDblClk(m_list->row(item)))
            m_list->setCurrentRow(m_model.GetMenuSelection());
    });

    m_entry = new QLineEdit(this);
    m_entry->setObjectName("numberEntry");
    Place(m_entry, kEntry);
    // textEdited reports only what the operator types, not setText, so putting the model's text
    // back does not call EntryEdited again.
    connect(m_entry, &QLineEdit::textEdited, this,
            [this](const QString& text) { EntryEdited(text); });

    auto button = [this](const char* text, const char* name, const DialogRect& place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Otherwise QDialog would let Enter press one of these buttons by itself, beside the key
        // handling of the prompts.
        b->setAutoDefault(false);
        Place(b, place);
        return b;
    };
    m_ok = button("&OK", "okButton", kOk);
    m_abort = button("&Abort", "abortButton", kAbort);
    m_yes = button("&Yes", "yesButton", kYes);
    m_no = button("&No", "noButton", kNo);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_model.OnOK(); });
    connect(m_yes, &QPushButton::clicked, this, [this] { m_model.OnYes(); });
    connect(m_no, &QPushButton::clicked, this, [this] { m_model.OnNo(); });
    connect(m_abort, &QPushButton::clicked, this, [this] { m_model.OnCancel(); });

    // Last, because Refresh and RunPrompt use the child widgets without a null check; all of them
    // must exist before the model can call the window.
    m_model.SetView(this);
    m_model.Open();
}

// The model is held by reference and outlives the window, so it must drop its pointer to the view
// here. Removing a filter that is not installed does nothing.
CJobReportWindow::~CJobReportWindow() {
    m_model.SetView(nullptr);
    qApp->removeEventFilter(this);
}

QRect CJobReportWindow::Area(const DialogRect& rect) const {
    return CDialogUnits(*this).Rect(rect);
}

void CJobReportWindow::Place(QWidget* widget, const DialogRect& rect) {
    widget->setGeometry(Area(rect));
}

QLabel* CJobReportWindow::MakeLine(const char* name, const DialogRect& rect, bool sunken) {
    auto* line = new QLabel(this);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    if (sunken) {
        line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        line->setIndent(2);
        // The template's boxes were made for a narrower face than this system's: a smaller
        // size keeps their texts whole.
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * kSettingTextScale);
        line->setFont(small);
    }
    Place(line, rect);
    return line;
}

// ---- The run -----------------------------------------------------------------------------------

void CJobReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started)
        return;
    // A window that is hidden and shown again gets another show event; the flag keeps the script
    // from being started twice.
    m_started = true;
    // The timer lets the constructor and the show finish and the dialog's event loop begin before
    // the run takes over this thread. With the window as its receiver, the call is dropped if the
    // window is destroyed first.
    QTimer::singleShot(kStartDelayMs, this, &CJobReportWindow::Start);
}

// Blocks for the whole length of the run. m_finished is set before done, so that a close event is
// accepted from then on and reject no longer asks for an abort.
void CJobReportWindow::Start() {
    if (m_run)
        m_run();
    m_finished = true;
    done(0);
}

// The base method is not called, so the window stays open after the request; it closes when the
// run has returned to Start.
void CJobReportWindow::reject() {
    if (!m_finished)
        m_model.OnCancel();
}

// Ignored here rather than handed to QDialog, whose handler would call reject and so turn a click
// on the close box into an abort.
void CJobReportWindow::closeEvent(QCloseEvent* event) {
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// ---- Showing the state
// ---------------------------------------------------------------------------

void CJobReportWindow::Refresh() {
    const CJobReportDlg::Lines& lines = m_model.GetLines();
    // In the order of kSettingLines, as the loop below matches text and label by index.
    const std::array<const std::string*, 8> texts = {
        &lines.format, &lines.byteSelect, &lines.polarity, &lines.fileAddress,
        &lines.device, &lines.adapter,    &lines.verify,   &lines.vcc,
    };
    const bool settings = m_model.IsSettingsShown();
    m_settingsBox->setVisible(settings);
    for (size_t i = 0; i < m_settingLines.size(); ++i) {
        const QString text = QString::fromStdString(*texts[i]);
        // A line too long for its box keeps both ends and shows the whole in its tooltip.
        m_settingLines[i]->setText(m_settingLines[i]->fontMetrics().elidedText(
            text, Qt::ElideMiddle, m_settingLines[i]->contentsRect().width() - 4));
        m_settingLines[i]->setToolTip(text);
        m_settingLines[i]->setVisible(settings);
    }
    for (QLabel* label : m_lampLabels)
        label->setVisible(settings);
    const QString fileName = QString::fromStdString(lines.fileName);
    m_fileName->setText(
        m_fileName->fontMetrics().elidedText(fileName, Qt::ElideMiddle, m_fileName->width()));
    m_fileName->setToolTip(fileName);
    m_fileName->setVisible(m_model.IsFileNameShown());
    // Before the painting below, so that the prompt's widgets and the painted parts change
    // together.
    ShowPrompt();
    // Painted now, not later: a box that comes next must find the counts it follows shown.
    if (isVisible())
        repaint();
    else
        update();
}

// Sets only which widgets are visible; their contents and the focus are the work of RunPrompt. A
// number prompt, for example, shows OK and the entry, a menu shows OK and the list, and no prompt
// hides all five.
void CJobReportWindow::ShowPrompt() {
    const CJobReportDlg::Prompt prompt = m_model.GetPrompt();
    const bool reply = prompt == CJobReportDlg::PROMPT_OK;
    const bool yesNo = prompt == CJobReportDlg::PROMPT_YES_NO;
    const bool number = prompt == CJobReportDlg::PROMPT_NUMBER;
    const bool menu = prompt == CJobReportDlg::PROMPT_MENU;
    // Moved before it is shown, so that it does not appear at its previous place first.
    if (reply || number || menu)
        Place(m_ok, m_model.OkPlace());
    m_ok->setVisible(reply || number || menu);
    m_yes->setVisible(yesNo);
    m_no->setVisible(yesNo);
    m_entry->setVisible(number);
    m_list->setVisible(menu);
}

void CJobReportWindow::PaintPanel(QPainter& painter, const DialogRect& rect, const QColor& colour,
                                  const std::string& text) const {
    const QRect area = Area(rect);
    painter.fillRect(area, colour);
    painter.setPen(Qt::white);
    painter.setFont(PanelFont());
    QString shown = QString::fromStdString(text);
    // QPainter starts a new line at a line feed, so the carriage return before it is dropped.
    shown.replace("\r\n", "\n");
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter, shown);
}

// Draws straight onto the dialog, beneath its child widgets. The order matters where areas
// overlap: what is filled later covers what came before. The state is read from the model each
// time, so nothing painted is remembered here.
void CJobReportWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QFont fixed = FixedFont();
    const int lineStep = QFontMetrics(fixed).lineSpacing();

    const QRect heading = Area(kHeading);
    painter.fillRect(heading, Qt::white);
    painter.setPen(kNavy);
    painter.setFont(fixed);
    for (int i = 0; i < CJobReportDlg::kHeadingLines; ++i)
        painter.drawText(
            QRect(heading.left() + 2, heading.top() + i * lineStep, heading.width() - 2, lineStep),
            Qt::AlignLeft | Qt::AlignVCenter,
            QString::fromStdString(m_model.GetHeading()[static_cast<size_t>(i)]));

    if (m_model.IsPassesShown())
        PaintPanel(painter, kPasses, QColor(0, 255, 0), m_model.PassesText());
    if (m_model.IsFailuresShown())
        PaintPanel(painter, kFailures, QColor(255, 0, 0), m_model.FailuresText());
    if (m_model.IsRequiredShown())
        PaintPanel(painter, kRequired, QColor(0, 0, 255), m_model.RequiredText());

    // Drawn after the count panels because it can cover them: the message area reaches from 75 to
    // 170 units, and the panels take 135 to 170 of it. The model sets the height, so a shorter box
    // can leave them in view.
    if (m_model.IsWaitingForReply()) {
        QRect box = Area(kMessageArea);
        // Taken from the full area before the box is shortened, so the spacing does not depend on
        // the box height. It is never less than the font's line spacing, which keeps lines from
        // overlapping.
        const int step = std::max(lineStep, box.height() / CJobReportDlg::kMessageLines);
        box.setHeight(m_model.MessageBoxHeight(box.height()));
        painter.fillRect(box, kYellow);
        painter.setPen(kNavy);
        painter.setFont(fixed);
        const std::vector<std::string>& messages = m_model.GetMessages();
        for (size_t i = 0; i < messages.size(); ++i)
            painter.drawText(QRect(box.left() + 2, box.top() + static_cast<int>(i) * step,
                                   box.width() - 4, step),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(messages[i]));
    }

    if (m_model.IsSettingsShown()) {
        // The index becomes the model's lamp number, so kLamps must keep the order of that
        // enumeration.
        for (size_t i = 0; i < std::size(kLamps); ++i) {
            const auto lamp = static_cast<CJobReportDlg::Lamp>(i);
            painter.fillRect(Area({kLampX, kLamps[i].y + 2, 9, 3}),
                             m_model.IsLampLit(lamp) ? kYellow : QColor(Qt::black));
        }
    }
}

// ---- Prompts
// -------------------------------------------------------------------------------------

void CJobReportWindow::RunPrompt() {
    // Prepares the widget that answers the prompt, then waits in an event loop, so the script's
    // call returns only afterwards. Without a prompt it returns at once.
    switch (m_model.GetPrompt()) {
    case CJobReportDlg::PROMPT_OK: m_ok->setFocus(); break;
    case CJobReportDlg::PROMPT_YES_NO: m_yes->setFocus(); break;
    case CJobReportDlg::PROMPT_NUMBER:
        m_entry->setText(QString::fromStdString(m_model.GetEntryText()));
        m_entry->selectAll();
        m_entry->setFocus();
        break;
    case CJobReportDlg::PROMPT_MENU:
        // Clearing and filling can move the current row, and each move emits currentRowChanged.
        // The flag stops MenuRowChanged from passing these to the model as the operator's choices.
        m_filling = true;
        m_list->clear();
        for (const CJobReportDlg::MenuItem& item : m_model.GetMenu())
            m_list->AddLine(QString::fromStdString(item.text), item.selectable);
        m_filling = false;
        // The flag is already off, so if this moves the current row, the model hears of it through
        // MenuRowChanged.
        m_list->setCurrentRow(m_model.GetMenuSelection());
        m_list->setFocus();
        break;
    case CJobReportDlg::PROMPT_NONE: return;
    }
    // Installed on the application so that keys are seen before the focused button, entry or list
    // handles them, and only for as long as the prompt lasts.
    qApp->installEventFilter(this);
    PumpUntil([this] { return !m_model.IsWaiting(); }, [this] { return m_model.PromptsEnded(); });
    qApp->removeEventFilter(this);
    if (m_model.GetPrompt() == CJobReportDlg::PROMPT_MENU) {
        m_filling = true;
        m_list->clear();
        m_filling = false;
    }
}

bool CJobReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_model.GetPrompt() == CJobReportDlg::PROMPT_NONE)
        return false;
    // The filter sees the events of the whole application. Qt delivers a key to the native window
    // object before the widget; that object is no QWidget and is passed over, so the key is not
    // answered there as well. Other top-level windows keep their keys, as isAncestorOf does not
    // look beyond its own window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // A reply prompt takes every key; the others only theirs.
    return m_model.OnPromptKey(KeyOf(*static_cast<QKeyEvent*>(event)));
}

void CJobReportWindow::EntryEdited(const QString& text) {
    // A text the model refuses is replaced by the one it last held, so entry and model stay the
    // same.
    if (!m_model.OnEntryChange(text.toStdString()))
        m_entry->setText(QString::fromStdString(m_model.GetEntryText()));
}

void CJobReportWindow::MenuRowChanged(int row) {
    // A row of -1 means that no line is current, as in an empty list.
    if (m_filling || row < 0)
        return;
    // The model may answer with another row: if it gives 4 for row 3, the list is moved on to 4.
    // That move comes back here and ends once the model answers with the row it was given.
    const int chosen = m_model.OnMenuSelChange(row);
    // After the list has finished its own move, which selects the line it moved to.
    if (chosen != row)
        QMetaObject::invokeMethod(
            m_list, [this, chosen] { m_list->setCurrentRow(chosen); }, Qt::QueuedConnection);
}
