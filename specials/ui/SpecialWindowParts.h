#pragma once
// Pieces the special-function windows share: control ids as object names, and the help text
// beside the information icon.

#include <QString>

#include <string>

class QHBoxLayout;
class QLabel;
class QWidget;

QString SpecialControlName(int id);
// The dialog's help text ("\r\n" line breaks as the string table has them), trimmed.
QString SpecialHelpText(const std::string& text);
// The information icon (named iconName) and the help static 1086 in a row; help is set to
// the label so that its width can be chosen.
QHBoxLayout* MakeSpecialHelpRow(QWidget* parent, const std::string& text, const char* iconName,
                                QLabel** help = nullptr);
