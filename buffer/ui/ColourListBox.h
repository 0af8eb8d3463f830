#pragma once
// The list of the colours dialog: one row per object format, painted in the format's
// background colour, its name after a mark that circles the selected row.

#include <QListWidget>

class CColourListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CColourListBox(QWidget* parent = nullptr);

    // A row for a format: its name, its code and its colour.
    void AddRow(const QString& name, int format, const QColor& colour);
    void SetRowColour(int row, const QColor& colour);

    static constexpr int kFormatRole = Qt::UserRole;
    static constexpr int kColourRole = Qt::UserRole + 1;
};
