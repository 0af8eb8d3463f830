#pragma once
// Pieces the special-function windows share: control ids as object names, and the help text
// beside the information icon.

#include "platform/UiServices.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class CDataSpecialDlg;
class CSpecialDlg;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

QString SpecialControlName(int id);
// The dialog's help text ("\r\n" line breaks as the string table has them), trimmed.
QString SpecialHelpText(const std::string& text);
// The information icon (named iconName) and the help static 1086 in a row; help is set to
// the label so that its width can be chosen.
QHBoxLayout* MakeSpecialHelpRow(QWidget* parent, const std::string& text, const char* iconName,
                                QLabel** help = nullptr);
// The same for a dialog whose help shows only while the pointer rests on the icon: beside the
// icon a line that says so, and the help static over the dialog while pointing.
QHBoxLayout* MakeSpecialPointedHelpRow(QWidget* parent, const std::string& text,
                                       const char* iconName);
// The visible rows of a model in a group "Functions": label, Prog under "Manual", Auto box
// under "Auto", with the row's control ids (the standard ones where it has none) and the rows'
// tooltips; changed runs after a click. progs and autos receive each row's controls (null for
// rows not shown). fields, when given, makes the widget shown between a row's label and its
// Prog (null for none).
QGroupBox* MakeSpecialRowsGroup(QWidget& parent, CSpecialDlg& model, std::function<void()> changed,
                                QPushButton* progs[5], QCheckBox* autos[5],
                                const std::function<QWidget*(int row)>& fields = nullptr);
// The rows' Prog and Auto states again from the model.
void RefreshSpecialRows(CSpecialDlg& model, QPushButton* const progs[5], QCheckBox* const autos[5]);

// F1 in a dialog that offers it: the device note's help. True when the key was taken.
bool HandleSpecialHelpKey(CSpecialDlg& model, const QKeyEvent& event);
// F1 anywhere in the dialog goes to HandleSpecialHelpKey.
void InstallSpecialHelpKey(QDialog& dialog, CSpecialDlg& model);

// "Done" (1): closes the dialog when the model lets it.
QPushButton* MakeSpecialDoneButton(QDialog& dialog, CSpecialDlg& model);
// "Read Device" (35001) and "Open File" (35002) of a Vireo data dialog, added to row; after
// either, reloaded runs. Nothing for a dialog without them.
void AddSpecialFileButtons(QBoxLayout& row, QWidget& parent, CDataSpecialDlg& model,
                           std::function<void()> reloaded);

// The bottom row of a data dialog: "Enable Edit" (1359, set to *edit), the file buttons, and
// "Done". changed runs after Enable Edit, reloaded after a read.
QHBoxLayout* MakeSpecialEditRow(QDialog& dialog, CDataSpecialDlg& model, QCheckBox** edit,
                                std::function<void()> changed, std::function<void()> reloaded);

// What a data window puts on its page: its data beside the rows, a widget below them (null:
// none), and its refresh, run with false after a row's click, with true after a read (the
// boxes refilled), and after Enable Edit with editRefills.
struct SpecialDataPage {
    QWidget* data = nullptr;
    QWidget* below = nullptr;
    std::function<void(bool)> refresh;
    bool editRefills = false;
};
// Lays a data dialog out: the help row, the rows beside the data, the widget below, and the
// edit row with Enable Edit (set to *edit), the file buttons and Done.
void LayOutSpecialDataPage(QDialog& dialog, CDataSpecialDlg& model, const SpecialDataPage& page,
                           QPushButton* progs[5], QCheckBox* autos[5], QCheckBox** edit);

// A hexadecimal byte box as the special dialogs have it: two characters at most, as wide as
// they need, and what the user types shown in upper case (a longer box sets its own length).
QLineEdit* MakeSpecialByteEdit(QWidget& parent, int id);
// A hexadecimal box of a special-function dialog: each keystroke goes to edited, and stays as
// typed (in upper case) when it takes it; one it refuses is taken back, the cursor where it
// was, with the asterisk beep (unless the model put a value of its own in its place, which
// then shows). An emptied box is nothing typed yet: it stays empty until it is left, when it
// shows shown() again. after runs after every keystroke.
void FollowSpecialBox(QLineEdit* edit, std::function<bool(const std::string&)> edited,
                      std::function<std::string()> shown, std::function<void()> after = {});

// Runs a model in its window modally: IDOK or IDCANCEL (IDCANCEL for another model).
template <class Window, class Model> int RunSpecialWindowOf(CSpecialDlg& dialog, QWidget* parent) {
    auto* model = dynamic_cast<Model*>(&dialog);
    if (!model)
        return IDCANCEL;
    Window window(*model, parent);
    InstallSpecialHelpKey(window, dialog);
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
