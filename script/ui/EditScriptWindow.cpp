/*
 * Puts a script on screen for editing, while the CEditScriptDlg model decides about files and
 * whether the dialog may close. The constructor takes caption, text and modified state from the
 * model; Save, OK and Cancel hand the whole text back. The editor document's modified flag is the
 * shared state: OK and Cancel pass it to the model, and a successful save clears it. The caption
 * is read again after a save or a refused close, so the title follows the model.
 */
#include "script/ui/EditScriptWindow.h"

#include "platform/StringTable.h"
#include "script/EditScriptDlg.h"
#include "script/ScriptMessages.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QFont EditorFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10);
    return font;
}

// The editor holds line feeds; the prototypes end their lines with CR LF.
QString EditorText(const std::string& text) {
    // A CR LF pair becomes the single line feed that the editor takes as one line end.
    QString out = QString::fromStdString(text);
    out.remove('\r');
    return out;
}

} // namespace

CEditScriptWindow::CEditScriptWindow(CEditScriptDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("editScript");
    // The model is initialised first, before its caption, text and modified state are read below.
    m_model.OnInitDialog();
    setWindowTitle(QString::fromStdString(m_model.GetCaption()));

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName("scriptEdit");
    m_edit->setFont(EditorFont());
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setTabChangesFocus(false);
    // Eight columns, the same step to which CScriptText::ReadLine widens a tab inside quotes.
    m_edit->setTabStopDistance(QFontMetricsF(m_edit->font()).horizontalAdvance(' ') * 8);
    m_edit->setPlainText(EditorText(m_model.GetInitialText()));
    // Must follow setPlainText, which resets the modified flag and would lose the model's value.
    m_edit->document()->setModified(m_model.IsInitiallyModified());
    const QFontMetrics metrics(m_edit->font());
    m_edit->setMinimumSize(metrics.horizontalAdvance(QString(80, 'M')), metrics.lineSpacing() * 22);

    auto* generator = new QGroupBox("Prototype Command Generator", this);
    generator->setObjectName("prototypeGenerator");
    m_prototypes = new QComboBox(generator);
    m_prototypes->setObjectName("prototypes");
    // Editable so that a name can be typed to find it; NoInsert keeps typed words from becoming
    // entries that have no text id.
    m_prototypes->setEditable(true);
    m_prototypes->setInsertPolicy(QComboBox::NoInsert);
    std::vector<std::pair<QString, uint32_t>> names;
    for (const ScriptPrototype& prototype : CEditScriptDlg::Prototypes())
        names.emplace_back(QString::fromStdString(LoadString(prototype.nameId)), prototype.textId);
    // Sorted by the name shown, ignoring case; each text id travels in the pair with its name, so
    // the order cannot part them.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, textId] : names)
        m_prototypes->addItem(name, textId);
    m_prototypes->setCurrentIndex(0);
    m_prototypes->setMinimumContentsLength(28);
    auto* insert = new QPushButton("&Insert", generator);
    insert->setObjectName("insertButton");
    // A QPushButton in a dialog is auto-default and would take Enter from OK while it has the
    // focus.
    insert->setAutoDefault(false);
    auto* row = new QHBoxLayout(generator);
    row->addWidget(m_prototypes, 1);
    row->addWidget(insert);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    auto* hint = new QLabel(QString::fromStdString(LoadString(IDS_EDIT_SCRIPT_HINT)), this);
    hint->setObjectName("hint");
    m_line = new QLabel(this);
    m_line->setObjectName("lineCounter");

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* save = button("&Save", "saveButton");
    QPushButton* saveAs = button("Save &As", "saveAsButton");
    QPushButton* cancel = button("&Cancel", "cancelButton");
    QPushButton* ok = button("OK", "okButton");
    ok->setDefault(true);

    // Under the editor: the caret's line and the hint; then the generator and the buttons.
    auto* status = new QHBoxLayout;
    status->addWidget(m_line);
    status->addStretch(1);
    status->addWidget(icon);
    status->addWidget(hint);
    auto* buttons = new QGridLayout;
    buttons->addWidget(save, 0, 0);
    buttons->addWidget(saveAs, 0, 1);
    buttons->addWidget(cancel, 1, 0);
    buttons->addWidget(ok, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(generator, 1);
    bottom->addSpacing(12);
    bottom->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_edit, 1);
    page->addLayout(status);
    page->addLayout(bottom);

    connect(save, &QPushButton::clicked, this, [this] { Save(false); });
    connect(saveAs, &QPushButton::clicked, this, [this] { Save(true); });
    // The call is virtual, so this and the OK connection reach the overrides below, which ask the
    // model before closing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(insert, &QPushButton::clicked, this, [this] { Insert(); });
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowLine(); });
    // The signal comes only when the caret moves, so the counter gets its first text by hand.
    ShowLine();
    m_edit->setFocus();
}

// The lines come back separated by line feeds alone, without the carriage returns EditorText
// removed.
std::string CEditScriptWindow::Text() const { return m_edit->toPlainText().toStdString(); }

// The dialog stays open either way. After a failed save the modified flag is left as it was, so a
// later OK or Cancel still reports unsaved changes.
void CEditScriptWindow::Save(bool asNew) {
    const std::string text = Text();
    const bool saved = asNew ? m_model.OnSaveAs(text) : m_model.OnSave(text);
    if (saved)
        m_edit->document()->setModified(false);
    setWindowTitle(QString::fromStdString(m_model.GetCaption()));
}

void CEditScriptWindow::Insert() {
    // The id belongs to the current entry, not to the words typed in the box; with no current
    // entry it is invalid and nothing is inserted.
    const QVariant id = m_prototypes->currentData();
    if (!id.isValid())
        return;
    // Goes in at the caret, replaces a selection if there is one, and marks the document modified.
    m_edit->insertPlainText(EditorText(LoadString(id.toUInt())));
    m_edit->setFocus();
}

void CEditScriptWindow::ShowLine() {
    // Blocks count from 0, so a caret in the first line shows 1.
    const int line = m_edit->textCursor().blockNumber() + 1;
    m_line->setText(QString::fromStdString(CEditScriptDlg::LineCounterText(line)));
}

void CEditScriptWindow::accept() {
    if (!m_model.OnOK(Text(), m_edit->document()->isModified())) {
        // Not saved: the dialog stays open with the text.
        setWindowTitle(QString::fromStdString(m_model.GetCaption()));
        return;
    }
    m_edit->document()->setModified(false);
    QDialog::accept();
}

// Esc and the window's close button arrive here as well as Cancel, so the model is asked on these
// ways out too; when it returns false the dialog stays open with its text.
void CEditScriptWindow::reject() {
    if (!m_model.OnCancel(Text(), m_edit->document()->isModified())) {
        setWindowTitle(QString::fromStdString(m_model.GetCaption()));
        return;
    }
    QDialog::reject();
}
