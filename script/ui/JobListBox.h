#pragma once
// The MENU list of the job report: a line that can be chosen is drawn as a menu line, a
// NO_OPTION line on the button face, so the operator sees at once which lines are choices.

#include <QListWidget>

class CJobListBox : public QListWidget {
    Q_OBJECT
public:
    // The item data role that holds whether a line can be chosen.
    static constexpr int kSelectableRole = Qt::UserRole + 1;

    explicit CJobListBox(QWidget* parent = nullptr);
    void AddLine(const QString& text, bool selectable);
};
