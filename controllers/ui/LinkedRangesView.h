#pragma once
// The two address ranges of the append dialog as two group boxes of "From:" and "To:" edits
// in hexadecimal. Every edit goes to the dialog's ranges; the other edits then show what the
// ranges hold, the edit being typed into keeping what was typed.

#include "controllers/LinkedRanges.h"

#include <QWidget>

class CModelLineEdit;

class CLinkedRangesView : public QWidget {
    Q_OBJECT
public:
    // first names the group of the first range ("Device Address Range"); the second is the
    // file's.
    CLinkedRangesView(const QString& first, CLinkedRanges& ranges, QWidget* parent = nullptr);

    // Shows the ranges' texts.
    void Refresh();

private:
    QWidget* MakeGroup(const QString& title, CLinkedRanges::Field from, CLinkedRanges::Field to);

    CLinkedRanges& m_ranges;
    CModelLineEdit* m_edits[CLinkedRanges::FIELD_COUNT] = {};
};
