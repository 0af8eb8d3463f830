/*
 * Lays out the head of a dialog, makes hex edits and ties an edit to a callback that checks its
 * text. Follow takes the edit's text at the call as the first good one, so that text must be set
 * beforehand, as HexEdit does. After that, typing updates two strings: the text to show and the
 * last accepted text.
 */
#include "view/ui/ViewDialogParts.h"

#include "ui/DialogParts.h"
#include "ui/EditBinding.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <memory>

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
    // With 8 digits the edit takes 9 characters and is 10 zeros plus 12 pixels wide.
    edit->setFixedWidth(metrics.horizontalAdvance(QString(digits + 2, QChar('0'))) + 12);
    return edit;
}

void Follow(QLineEdit* edit, std::function<HexEntry::Result(const std::string&)> apply) {
    // The model keeps the last good value; the box shows what was typed. An emptied box is
    // nothing typed yet: it stays empty, the last good text coming back once it is left.
    auto shown = std::make_shared<std::string>(edit->text().toStdString());
    // Shared pointers, since the lambdas outlive this call.
    auto good = std::make_shared<std::string>(*shown);
    new CEditBinding(
        *edit, [shown] { return *shown; },
        [shown, good, apply](const std::string& typed) {
            // Returns before apply, so good survives for the restore.
            if (typed.empty()) {
                shown->clear();
                return;
            }
            // A refusal changes neither string, so the getter still returns the text from before
            // the keystroke.
            const HexEntry::Result result = apply(typed);
            if (!result.refused)
                *shown = *good = result.text;
        });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, shown, good] {
        if (!shown->empty())
            return;
        *shown = *good;
        edit->setText(QString::fromStdString(*good));
    });
}

} // namespace ViewDialogParts
