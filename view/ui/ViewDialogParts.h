#pragma once
// Parts the view's dialogs share: the picture and explanation at their head, and hex edits
// whose every keystroke their model checks (a refused one is taken back).

#include "view/HexEntry.h"

#include <functional>
#include <string>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace ViewDialogParts {

// The picture of the command beside its explanation, wrapped to the dialog's width.
QHBoxLayout* Head(int commandId, const std::string& explanation, QWidget* parent);
// A fixed-pitch edit of that name and text, as wide as digits hex digits; it takes one digit
// more, so that a digit too many is refused by the model rather than lost.
QLineEdit* HexEdit(const char* name, const std::string& text, int digits, QWidget* parent);
// Each text the user types goes to the model and stays as typed; a keystroke the model refuses
// is taken back, the cursor where it was. An emptied edit stays empty until it is left, when
// the last good text comes back.
void Follow(QLineEdit* edit, std::function<HexEntry::Result(const std::string&)> apply);

} // namespace ViewDialogParts
