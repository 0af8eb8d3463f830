#pragma once
// Small parts the settings dialogs share: the picture beside a dialog's controls, edits that
// keep their text in upper case (hexadecimal addresses and values, extensions) sized for the
// digits they take, a field selected for correction after its exchange refused it, and the
// wrapped note under a page's controls.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace DialogParts {

// The icon of a command of the program, as the picture of its dialog.
QLabel* Picture(int commandId, QWidget* parent);
// The text typed is turned to upper case; with digits, the edit is as wide as that many
// hexadecimal digits.
void MakeUpperCase(QLineEdit* edit, int digits = 0);
// Focus on the field with its text selected, so the user retypes it.
void SelectForCorrection(QLineEdit* edit);
// A note that wraps to the dialog's width.
QLabel* Note(const QString& text, QWidget* parent);
// The OK button ("okButton"), and with cancel the Cancel button ("cancelButton"), wired to
// the dialog's accept and reject.
QDialogButtonBox* OkButtons(QDialog* dialog, bool cancel = true);
// A control that is hidden keeps its place, so that its window does not jump.
void KeepPlaceWhenHidden(QWidget* widget);
// The width a window needs for its whole caption beside the title bar's icon and buttons.
int CaptionWidth(const QWidget* window);
// The dialog keeps the size of its controls, widened so that its caption is not cut.
void FixSizeForCaption(QDialog* dialog);

} // namespace DialogParts
