#pragma once
// Binds an edit box to a text its dialog's model holds. What the user types stays exactly as
// typed: while the model takes a keystroke no refresh writes into the box, and afterwards the
// model's text replaces what was typed only where the model did not take it as it stands: a
// refused keystroke brings the text before it back with the cursor where it was, a corrected
// value (an address past the device's end, say) shows as corrected. Letters are turned to
// upper case as they are typed, so that hexadecimal digits read as the model writes them.

#include <QObject>

#include <functional>
#include <string>

class QLineEdit;

class CEditBinding : public QObject {
    Q_OBJECT
public:
    // text: the model's text for the box. typed: hands what was typed to the model (and lets
    // the window show what followed from it). The binding belongs to the edit.
    CEditBinding(QLineEdit& edit, std::function<std::string()> text,
                 std::function<void(const std::string&)> typed);

    // Shows the model's text, unless the model is taking the user's keystroke in the box.
    void Refresh();

private:
    void Take(const QString& typed);

    QLineEdit& m_edit;
    std::function<std::string()> m_text;
    std::function<void(const std::string&)> m_typed;
    // The text shown before the keystroke being taken.
    QString m_before;
    bool m_taking = false;
};
