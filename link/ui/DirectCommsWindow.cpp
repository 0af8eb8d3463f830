/*
 * Shows the text received from the programmer and sends it key presses and button codes. The
 * window itself keeps the keyboard focus, so key presses arrive in event(), which translates them
 * with VirtualKeyOf and passes them to the model. A timer drives the other direction: Tick lets
 * the model do its periodic work and redraws when it reports a change. The model owns the text and
 * the sending; the window keeps no copy beyond what is displayed.
 */
#include "link/ui/DirectCommsWindow.h"

#include "link/DirectCommsDlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pairs a Qt key with the Windows virtual-key code sent for it.
struct KeyCode {
    int key;
    int virtualKey;
};

// Keys whose virtual-key code is not their own character. Punctuation goes by the key of a US
// keyboard that carries it, shifted or not, as the key and not the character is sent.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},     {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},       {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},       {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},       {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},   {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},  {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},        {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// The keypad's own codes.
constexpr KeyCode kKeypadCodes[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

// Returns the first match, or -1 when the key is not in the table; no virtual-key code is
// negative.
int Lookup(const KeyCode* first, const KeyCode* last, int key) {
    for (const KeyCode* code = first; code != last; ++code)
        if (code->key == key)
            return code->virtualKey;
    return -1;
}

} // namespace

// The keypad is tried first, because Qt gives its keys the same key values as the main block: 7 is
// 0x67 on the keypad and 0x37 above the letters, and plus is 0x6B against 0xBB. Keypad keys
// without a code of their own, such as the arrows, go on to the general table. The result is -1
// for a key with no code.
int CDirectCommsWindow::VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        const int code = Lookup(std::begin(kKeypadCodes), std::end(kKeypadCodes), key);
        if (code >= 0)
            return code;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // Qt's codes are the characters, as the virtual-key codes are
    // The function keys run on from 0x70 in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return Lookup(std::begin(kKeyCodes), std::end(kKeyCodes), key);
}

CDirectCommsWindow::CDirectCommsWindow(CDirectCommsDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("directCommsTest");
    setWindowTitle("Direct Comms Access Test");
    setFocusPolicy(Qt::StrongFocus);

    m_received = new QPlainTextEdit(this);
    m_received->setObjectName("receivedText");
    m_received->setReadOnly(true);
    // With focus, the text box would receive the key presses instead of the window. The buttons
    // below refuse focus for the same reason, so typing still works after a click.
    m_received->setFocusPolicy(Qt::NoFocus);
    m_received->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_received->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A full line of output, a little to spare, and a screenful of lines.
    const QFontMetrics metrics(m_received->font());
    m_received->setMinimumSize(
        metrics.horizontalAdvance(QString(CDirectCommsDlg::kLineColumns + 2, 'W')) +
            m_received->verticalScrollBar()->sizeHint().width() + 12,
        metrics.lineSpacing() * 16 + 12);

    auto* codes = new QHBoxLayout;
    for (const CDirectCommsDlg::Button& b : CDirectCommsDlg::Buttons()) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(QString("code%1Button").arg(b.code));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        // A copy of the code for the lambda, which outlives the loop's reference b.
        const int code = b.code;
        connect(button, &QPushButton::clicked, this, [this, code] { m_model.SendCode(code); });
        codes->addWidget(button);
    }
    codes->addStretch(1);

    auto* power = new QLabel("For H/W Test Cycle Power", this);
    power->setObjectName("cyclePowerText");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(power);
    bottom->addStretch(1);
    bottom->addWidget(ok);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_received, 1);
    page->addLayout(codes);
    page->addLayout(bottom);

    m_timer = new QTimer(this);
    m_timer->setObjectName("receiveTimer");
    connect(m_timer, &QTimer::timeout, this, &CDirectCommsWindow::Tick);
    m_timer->start(CDirectCommsDlg::kTimerPeriodMs);
    // Shows what the model already holds, without waiting for a tick that reports a change.
    ShowText();
}

bool CDirectCommsWindow::event(QEvent* event) {
    // Every key goes to the programmer before anything else sees it: no shortcut, no Tab to
    // the next control, no Escape closing the window.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int code = VirtualKeyOf(static_cast<const QKeyEvent&>(*event));
        // A key without a code is not sent, but the event still counts as handled, so QDialog does
        // not act on it. A held key is passed on again with each repeated KeyPress.
        if (code >= 0)
            m_model.OnKeyDown(code);
        return true;
    }
    return QDialog::event(event);
}

void CDirectCommsWindow::Tick() {
    if (m_model.OnTimer())
        ShowText();
}

// Replaces the whole text on each change and scrolls to its end. Latin-1 turns each byte into one
// character, so bytes above 0x7F are not taken for parts of a UTF-8 sequence.
void CDirectCommsWindow::ShowText() {
    // The edit breaks lines at "\r\n"; a carriage return or line feed alone breaks one too.
    QString text = QString::fromLatin1(m_model.GetText());
    // The pair has to go first: replacing '\r' alone beforehand would turn "\r\n" into two line
    // breaks. "A\r\nB\rC" ends up as three lines.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    m_received->setPlainText(text);
    // setPlainText puts the cursor back at the start, so it is moved to the end again to keep the
    // newest output in view.
    m_received->moveCursor(QTextCursor::End);
    m_received->ensureCursorVisible();
}
