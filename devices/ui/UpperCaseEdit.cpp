/*
 * Raises typed text to capitals inside a validator, which rewrites the input through its reference
 * and refuses nothing.
 */
#include "devices/ui/UpperCaseEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class CUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// The edit does not own its validator, but as its parent it deletes it.
void KeepUpperCase(QLineEdit* edit) { edit->setValidator(new CUpperCaseValidator(edit)); }
