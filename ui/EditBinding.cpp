#include "ui/EditBinding.h"

#include "ui/DialogParts.h"

#include <QLineEdit>

#include <algorithm>

CEditBinding::CEditBinding(QLineEdit& edit, std::function<std::string()> text,
                           std::function<void(const std::string&)> typed)
    : QObject(&edit), m_edit(edit), m_text(std::move(text)), m_typed(std::move(typed)) {
    DialogParts::MakeUpperCase(&edit, 0);
    connect(&edit, &QLineEdit::textEdited, this, &CEditBinding::Take);
    // A text the window wrote itself is the text before the next keystroke too. The box is
    // read rather than the signal's text, which the edit sends after the keystroke was taken.
    connect(&edit, &QLineEdit::textChanged, this, [this] {
        if (!m_taking)
            m_before = m_edit.text();
    });
    Refresh();
}

void CEditBinding::Refresh() {
    if (m_taking)
        return;
    const QString shown = QString::fromStdString(m_text());
    if (m_edit.text() != shown)
        m_edit.setText(shown);
    m_before = shown;
}

void CEditBinding::Take(const QString& typed) {
    m_taking = true;
    m_typed(typed.toStdString());
    m_taking = false;
    const QString shown = QString::fromStdString(m_text());
    if (shown != typed) {
        const int cursor = m_edit.cursorPosition();
        m_edit.setText(shown);
        // A refused keystroke leaves the cursor where it was before it; a text the model only
        // wrote in its own case keeps it where it is; a corrected value is a new text, read
        // from its end.
        if (shown == m_before)
            m_edit.setCursorPosition(
                std::clamp(cursor - static_cast<int>(typed.size() - shown.size()), 0,
                           static_cast<int>(shown.size())));
        else if (shown.compare(typed, Qt::CaseInsensitive) == 0)
            m_edit.setCursorPosition(cursor);
    }
    m_before = shown;
}
