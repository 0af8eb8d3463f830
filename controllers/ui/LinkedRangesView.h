#pragma once
// The two address ranges of the append and send-data dialogs as two group boxes of "From:"
// and "To:" edits in hexadecimal. Every edit goes to the dialog's model; the four edits then
// show what the model holds.

#include "controllers/LinkedRanges.h"

#include <QWidget>

#include <functional>

class QLineEdit;

class CLinkedRangesView : public QWidget {
    Q_OBJECT
public:
    using Edit = std::function<void(CLinkedRanges::Field, const std::string&)>;

    // first names the group of the first range ("Device Address Range"); the second is the
    // file's.
    CLinkedRangesView(const QString& first, const CLinkedRanges& ranges, Edit edit,
                      QWidget* parent = nullptr);

    // Shows the model's texts, keeping the cursor where the user types.
    void Refresh();

private:
    QWidget* MakeGroup(const QString& title, CLinkedRanges::Field from, CLinkedRanges::Field to);

    const CLinkedRanges& m_ranges;
    Edit m_edit;
    QLineEdit* m_edits[CLinkedRanges::FIELD_COUNT] = {};
};
