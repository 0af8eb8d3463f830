#include "view/ui/ViewDialogParts.h"

#include "ui/DialogParts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace ViewDialogParts {

QHBoxLayout* Head(int commandId, const std::string& explanation, QWidget* parent) {
    auto* head = new QHBoxLayout;
    head->addWidget(DialogParts::Picture(commandId, parent), 0, Qt::AlignTop);
    QLabel* note = DialogParts::Note(QString::fromStdString(explanation), parent);
    note->setObjectName("explanation");
    note->setMinimumWidth(320);
    head->addWidget(note, 1);
    return head;
}

QLineEdit* HexEdit(const char* name, const std::string& text, int digits, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(name);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setMaxLength(digits + 1);
    const QFontMetrics metrics(edit->font());
    edit->setFixedWidth(metrics.horizontalAdvance(QString(digits + 2, QChar('0'))) + 12);
    return edit;
}

void Follow(QLineEdit* edit, std::function<HexEntry::Result(const std::string&)> apply) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, apply](const QString& text) {
        const HexEntry::Result result = apply(text.toStdString());
        const QString shown = QString::fromStdString(result.text);
        if (shown != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(shown);
            edit->setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
        }
    });
}

} // namespace ViewDialogParts
