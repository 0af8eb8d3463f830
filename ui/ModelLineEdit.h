#pragma once
// An edit box bound to a text its dialog's model holds (CEditBinding): what the user types
// stays as typed, and the model's text replaces it only where the model refused or corrected
// the keystroke.

#include <QLineEdit>

#include <functional>
#include <string>

class CEditBinding;

class CModelLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // text: the model's text for the box. typed: hands what was typed to the model (and lets
    // the window show what followed from it).
    CModelLineEdit(std::function<std::string()> text, std::function<void(const std::string&)> typed,
                   QWidget* parent = nullptr);

    // Shows the model's text, unless the model is taking the user's keystroke in this box.
    void Refresh();

private:
    CEditBinding* m_binding = nullptr;
};
