/*
 * Builds the small pieces that dialogs are assembled from and sizes the finished dialog. The
 * widgets made here are given a Qt parent, which deletes them, so callers keep no ownership. Sizes
 * are measured once, from the font, caption and controls of the moment, and are not followed
 * afterwards; set those first.
 */
#include "ui/DialogParts.h"

#include "ui/CommandIcons.h"
#include "ui/CommandTable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int kPictureSize = 40;

// Accepts any text, turned to upper case as it is typed.
class CUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Qt hands the text by reference, so the change made here is what the edit shows. Nothing is
    // refused: letters beyond F pass too, and checking the value is left to others.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

namespace DialogParts {

QLabel* Picture(int commandId, QWidget* parent) {
    auto* picture = new QLabel(parent);
    // An unknown command still yields a label, only without a picture.
    if (const CommandRow* row = CommandTable::Find(commandId))
        picture->setPixmap(CommandIcons::ForCommand(*row).pixmap(kPictureSize, kPictureSize));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return picture;
}

void MakeUpperCase(QLineEdit* edit, int digits) {
    // The edit does not own its validator; the parent given here deletes it.
    edit->setValidator(new CUpperCaseValidator(edit));
    if (digits <= 0)
        return;
    const QFontMetrics metrics(edit->font());
    // Room for one digit more than the field takes, and the frame.
    const int text = metrics.horizontalAdvance(QString(digits + 1, QChar('D')));
    // For 4 digits this is five "D" wide plus two average characters.
    edit->setFixedWidth(text + 2 * metrics.averageCharWidth());
}

void SelectForCorrection(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

QLabel* Note(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    // Plain text keeps a "<" in the note from being read as markup.
    note->setTextFormat(Qt::PlainText);
    return note;
}

QDialogButtonBox* OkButtons(QDialog* dialog, bool cancel) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    if (cancel)
        buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

int CaptionWidth(const QWidget* window) {
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The icon at the left, and close, maximise and minimise at the right, each about as
    // wide as the title bar is high.
    constexpr int kTitleBarParts = 5;
    // A title font 17 high gives 25, unless the style's title bar is higher; five such parts then
    // add 125 to the caption's width.
    const int part =
        std::max(title.height() + 8,
                 window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return title.horizontalAdvance(window->windowTitle()) + kTitleBarParts * part;
}

void FixSizeForCaption(QDialog* dialog) {
    // A layout set to fix its window's size would put its own hint back over the widened one.
    if (QLayout* layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    // Hidden controls count in this hint only if KeepPlaceWhenHidden was called on them before.
    const QSize natural = dialog->sizeHint();
    dialog->setFixedSize(std::max(natural.width(), CaptionWidth(dialog)), natural.height());
}

void KeepPlaceWhenHidden(QWidget* widget) {
    // This is a copy, so it has to be set back to take effect.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace DialogParts
